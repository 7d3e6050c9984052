// The card's markup: parsed into element nodes and compiled to the ES5
// render function that the page runtime calls on every render.
//
// Markup: elements "view", "text", "raw-text" and "svg" with double- or
// single-quoted attributes (taken as written, no entities), self-closing
// "<x/>" allowed, comments "<!-- -->", no bare text. An attribute value may
// hold {{expression}} parts (ES5 expressions over the page's data; null and
// undefined read as the empty text). Directives:
//   tm:if="{{expr}}"    render the element only while expr is truthy
//   tm:else             on the next sibling of a tm:if element: its other case
//   tm:for="{{list}}"   render the element once per list element, with the
//                       names item and index in scope
'use strict';

const TAGS = new Set(['view', 'text', 'raw-text', 'svg']);

function parseMarkup(source) {
  let at = 0;
  const root = { tag: null, attributes: new Map(), children: [] };
  const open = [root];

  const fail = (what) => {
    const line = source.slice(0, at).split('\n').length;
    throw new Error(`markup line ${line}: ${what}`);
  };
  const skipBlank = () => { while (at < source.length && /\s/.test(source[at])) at++; };
  const name = () => {
    const m = /^[A-Za-z][A-Za-z0-9_:-]*/.exec(source.slice(at));
    if (!m) fail('a name is expected');
    at += m[0].length;
    return m[0];
  };

  while (at < source.length) {
    skipBlank();
    if (at >= source.length) break;
    if (source.startsWith('<!--', at)) {
      const end = source.indexOf('-->', at);
      if (end < 0) fail('unclosed comment');
      at = end + 3;
    } else if (source.startsWith('</', at)) {
      at += 2;
      const tag = name();
      skipBlank();
      if (source[at] !== '>') fail(`">" expected after </${tag}`);
      at++;
      const element = open.pop();
      if (element.tag !== tag) fail(`</${tag}> closes <${element.tag}>`);
    } else if (source[at] === '<') {
      at++;
      const parent = open[open.length - 1];
      const element = { tag: name(), attributes: new Map(), children: [] };
      parent.children.push(element);
      if (!TAGS.has(element.tag)) fail(`unknown element <${element.tag}>`);
      for (;;) {
        skipBlank();
        if (source.startsWith('/>', at)) { at += 2; break; }
        if (source[at] === '>') { at++; open.push(element); break; }
        const attribute = name();
        if (element.attributes.has(attribute)) fail(`${attribute} given twice`);
        let value = '';
        skipBlank();
        if (source[at] === '=') {
          at++;
          skipBlank();
          const quote = source[at];
          if (quote !== '"' && quote !== "'") fail(`quoted value expected for ${attribute}`);
          const end = source.indexOf(quote, at + 1);
          if (end < 0) fail(`unclosed value of ${attribute}`);
          value = source.slice(at + 1, end);
          at = end + 1;
        }
        element.attributes.set(attribute, value);
      }
    } else {
      fail('text belongs in a raw-text element\'s text attribute');
    }
  }
  if (open.length > 1) fail(`<${open[open.length - 1].tag}> is not closed`);
  return root.children;
}

// A JavaScript string literal that ES5 accepts (JSON leaves U+2028/9 bare).
function literal(s) {
  return JSON.stringify(s).replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029');
}

// "a {{x}} b" -> '"a " + $text(x) + " b"'
function interpolate(value) {
  const parts = [];
  let at = 0;
  while (at < value.length) {
    const start = value.indexOf('{{', at);
    if (start < 0) { parts.push(literal(value.slice(at))); break; }
    const end = value.indexOf('}}', start + 2);
    if (end < 0) throw new Error(`unclosed {{ in "${value}"`);
    if (start > at) parts.push(literal(value.slice(at, start)));
    parts.push(`$text(${value.slice(start + 2, end)})`);
    at = end + 2;
  }
  return parts.length ? parts.join(' + ') : '""';
}

function expression(element, directive) {
  const m = /^\s*\{\{([\s\S]*)\}\}\s*$/.exec(element.attributes.get(directive));
  if (!m) throw new Error(`<${element.tag}> ${directive} needs one {{expression}}`);
  return `(${m[1]})`;
}

function compileElement(element) {
  const attributes = [];
  for (const [name, value] of element.attributes) {
    if (name.startsWith('tm:')) {
      if (!['tm:if', 'tm:else', 'tm:for'].includes(name)) throw new Error(`unknown directive ${name}`);
      continue;
    }
    attributes.push(`${literal(name)}: ${interpolate(value)}`);
  }
  return `$node(${literal(element.tag)}, {${attributes.join(', ')}}, ${compileChildren(element.children)})`;
}

// One element as an expression giving an array of nodes.
function compileRepeated(element) {
  if (!element.attributes.has('tm:for')) return `[${compileElement(element)}]`;
  if (element.attributes.has('tm:if')) throw new Error(`<${element.tag}> has both tm:for and tm:if`);
  return `$each(${expression(element, 'tm:for')}, function (item, index) { return [${compileElement(element)}]; })`;
}

function compileChildren(children) {
  const parts = [];
  for (let i = 0; i < children.length; i++) {
    const child = children[i];
    if (child.attributes.has('tm:else')) throw new Error(`<${child.tag}> has tm:else without tm:if before it`);
    if (!child.attributes.has('tm:if')) {
      parts.push(compileRepeated(child));
      continue;
    }
    const next = children[i + 1];
    let otherwise = '[]';
    if (next && next.attributes.has('tm:else')) {
      if (next.attributes.has('tm:if')) throw new Error(`<${next.tag}> has both tm:if and tm:else`);
      otherwise = compileRepeated(next);
      i++;
    }
    parts.push(`(${expression(child, 'tm:if')} ? ${compileRepeated(child)} : ${otherwise})`);
  }
  return parts.length ? `[].concat(${parts.join(', ')})` : '[]';
}

// The render function's source: an ES5 function expression.
function compileRender(nodes) {
  return `(function ($data, $node, $text, $each) {\nwith ($data) {\nreturn ${compileChildren(nodes)};\n}\n})`;
}

module.exports = { parseMarkup, compileRender };
