// Writes the packed page template that the view loads.
//
// Layout (numbers are unsigned LEB128 unless said otherwise; a "string" is
// an index into the string table):
//   u32 little-endian  total size of the block
//   00 61 73 6D        magic
//   5 texts            each a LEB128 byte length and UTF-8 bytes:
//                      "0.2.0.0", "unknown", "1.3", "1.3", "card"
//   byte 0             flags
//   byte 7             section count
//   7 sections         each a type byte, its body's byte length, its body:
//     0 string table   count, then each text as a length and UTF-8 bytes
//     1 stylesheet     font-face count, each (family string, src string);
//                      rule count, each (selector string, declaration
//                      count, each (property string, value string)), in
//                      stylesheet order
//     5 scripts        count, each (name string, source string): the page's
//                      script wrapped in the loader
//                      "(function (Card, console, NativeModules) {...})"
//     2 components     count (always 0)
//     4 app            page count, each (page number, script index)
//     3 pages          page count, each (page number, render string): the
//                      markup compiled to an ES5 function expression
//                      (data, node, text, each) -> array of nodes
//     6 config         one string: JSON {"entryPage": page number}
'use strict';

const HEADER = ['0.2.0.0', 'unknown', '1.3', '1.3', 'card'];
const MAGIC = [0x00, 0x61, 0x73, 0x6d];
const SECTION = { strings: 0, stylesheet: 1, components: 2, pages: 3, app: 4, scripts: 5, config: 6 };

function leb128(value) {
  if (!Number.isInteger(value) || value < 0) throw new Error(`not an unsigned integer: ${value}`);
  const bytes = [];
  do {
    let b = value % 128;
    value = Math.floor(value / 128);
    if (value > 0) b |= 0x80;
    bytes.push(b);
  } while (value > 0);
  return bytes;
}

function text(s) {
  const utf8 = Buffer.from(s, 'utf8');
  return [...leb128(utf8.length), ...utf8];
}

function list(items, write) {
  return [...leb128(items.length), ...items.flatMap(write)];
}

// page: { stylesheet: {fontFaces, rules}, script: {name, source}, render }
function writeTemplate(page) {
  const strings = [];
  const indexes = new Map();
  const ref = (s) => {
    if (!indexes.has(s)) {
      indexes.set(s, strings.length);
      strings.push(s);
    }
    return leb128(indexes.get(s));
  };

  // Every section but the string table first, so that the table is complete.
  const bodies = new Map([
    [SECTION.stylesheet, [
      ...list(page.stylesheet.fontFaces, (f) => [...ref(f.family), ...ref(f.src)]),
      ...list(page.stylesheet.rules, (r) => [
        ...ref(r.selector),
        ...list(r.declarations, ([property, value]) => [...ref(property), ...ref(value)]),
      ]),
    ]],
    [SECTION.scripts, list([page.script], (s) => [...ref(s.name), ...ref(s.source)])],
    [SECTION.components, list([], () => [])],
    [SECTION.app, list([{ page: 0, script: 0 }], (a) => [...leb128(a.page), ...leb128(a.script)])],
    [SECTION.pages, list([{ page: 0, render: page.render }], (p) => [...leb128(p.page), ...ref(p.render)])],
    [SECTION.config, ref(JSON.stringify({ entryPage: 0 }))],
  ]);
  bodies.set(SECTION.strings, list(strings, text));

  const order = [SECTION.strings, SECTION.stylesheet, SECTION.scripts, SECTION.components,
    SECTION.app, SECTION.pages, SECTION.config];
  const rest = [
    ...MAGIC,
    ...HEADER.flatMap(text),
    0, order.length,
    ...order.flatMap((type) => [type, ...leb128(bodies.get(type).length), ...bodies.get(type)]),
  ];
  const block = Buffer.alloc(4 + rest.length);
  block.writeUInt32LE(block.length, 0);
  Buffer.from(rest).copy(block, 4);
  return block;
}

module.exports = { writeTemplate, leb128, HEADER, MAGIC };
