// The card's stylesheet: rules with a single class or element-name selector,
// kept in source order, and @font-face blocks. Values are kept as written.
'use strict';

const SELECTOR = /^(\.[A-Za-z_-][A-Za-z0-9_-]*|[A-Za-z][A-Za-z0-9-]*)$/;

// Splits at ";" outside quotes and parentheses.
function splitDeclarations(body) {
  const pieces = [];
  let current = '', quote = null, depth = 0;
  for (const c of body) {
    if (quote) { if (c === quote) quote = null; }
    else if (c === '"' || c === "'") quote = c;
    else if (c === '(') depth++;
    else if (c === ')') depth--;
    else if (c === ';' && depth === 0) { pieces.push(current); current = ''; continue; }
    current += c;
  }
  pieces.push(current);
  return pieces.map((p) => p.trim()).filter(Boolean).map((p) => {
    const colon = p.indexOf(':');
    if (colon <= 0) throw new Error(`stylesheet: "${p}" is not a declaration`);
    return [p.slice(0, colon).trim(), p.slice(colon + 1).trim()];
  });
}

function parseStylesheet(source) {
  const text = source.replace(/\/\*[\s\S]*?\*\//g, '');
  const fontFaces = [];
  const rules = [];
  const block = /([^{}]*)\{([^{}]*)\}/g;
  let end = 0;
  for (let m; (m = block.exec(text)) !== null; end = block.lastIndex) {
    if (text.slice(end, m.index).trim()) throw new Error(`stylesheet: stray "${text.slice(end, m.index).trim()}"`);
    const selector = m[1].trim();
    const declarations = splitDeclarations(m[2]);
    if (selector === '@font-face') {
      const get = (p) => (declarations.find(([property]) => property === p) || [])[1];
      if (!get('font-family') || !get('src')) throw new Error('stylesheet: @font-face needs font-family and src');
      fontFaces.push({ family: get('font-family'), src: get('src') });
    } else if (SELECTOR.test(selector)) {
      rules.push({ selector, declarations });
    } else {
      throw new Error(`stylesheet: unsupported selector "${selector}"`);
    }
  }
  if (text.slice(end).trim()) throw new Error(`stylesheet: stray "${text.slice(end).trim()}"`);
  return { fontFaces, rules };
}

module.exports = { parseStylesheet };
