// The packed card template: its header bytes, its sections, what the page
// runtime reads back from it, and that it loads and runs onReady.
//   node template_test.js PACKED_TEMPLATE
'use strict';

const fs = require('fs');
const { test, table, finish, equal, throws } = require('./check');
const { newRuntime, openPage, plain } = require('./page');

const block = fs.readFileSync(process.argv[2]);

// Reads an unsigned LEB128 number at `at`; returns [value, next offset].
function leb128(bytes, at) {
  let value = 0, scale = 1, b;
  do { b = bytes[at++]; value += (b & 0x7f) * scale; scale *= 128; } while (b & 0x80);
  return [value, at];
}

// The header as raw values, and the offset where the sections begin.
function header(bytes) {
  const strings = [];
  let at = 8;
  for (let i = 0; i < 5; i++) {
    const [length, next] = leb128(bytes, at);
    strings.push(bytes.subarray(next, next + length).toString('utf8'));
    at = next + length;
  }
  return { size: bytes.readUInt32LE(0), magic: [...bytes.subarray(4, 8)], strings,
    flag: bytes[at], count: bytes[at + 1], sections: at + 2 };
}

function sectionTypes(bytes) {
  const types = [];
  let at = header(bytes).sections;
  while (at < bytes.length) {
    types.push(bytes[at]);
    const [length, next] = leb128(bytes, at + 1);
    at = next + length;
  }
  return { types, end: at };
}

test('header: size, magic, five texts, flag, section count', () => {
  const h = header(block);
  equal(h.size, block.length);
  equal(h.magic, [0x00, 0x61, 0x73, 0x6d]);
  equal(h.strings, ['0.2.0.0', 'unknown', '1.3', '1.3', 'card']);
  equal([h.flag, h.count], [0, 7]);
  // Each text is prefixed by its one-byte length.
  equal([...block.subarray(8, 16)], [7, ...Buffer.from('0.2.0.0')]);
});

test('seven sections in order: strings, stylesheet, scripts, components, app, pages, config', () => {
  const { types, end } = sectionTypes(block);
  equal(types, [0, 1, 5, 2, 4, 3, 6]);
  equal(end, block.length);
});

const template = () => plain(newRuntime().readTemplate(block));

test('the stylesheet comes back in its order with its values as written', () => {
  equal(template().stylesheet.rules.map((r) => [r.selector, Object.fromEntries(r.declarations)]), [
    ['.lyrics-item', { display: 'flex', 'align-items': 'center', overflow: 'hidden' }],
    ['.lyrics', { width: '100%', position: 'absolute', top: '0', display: 'flex', 'flex-direction': 'column', transition: 'none' }],
    ['.hover', { 'background-color': 'rgba(255,255,255,0.1)' }],
    ['.lyrics-ani', { transition: 'top 300ms ease' }],
    ['.active', { 'background-color': 'rgba(255,255,255,0.2)' }],
    ['.disabled', { opacity: '.5' }],
    ['.lyrics-container', { display: 'flex', 'flex-direction': 'column', 'align-items': 'flex-start', width: '100%',
      height: '100%', overflow: 'hidden', position: 'relative', margin: '0 4px' }],
    ['.control-item', { display: 'flex', 'align-items': 'center', width: '28px', height: '100%', 'justify-content': 'center' }],
    ['.main', { display: 'flex', 'align-items': 'center', 'justify-content': 'center', height: '100%' }],
    ['.lyrics-item-text', { 'font-family': '"Proxima Nova"', 'font-size': '15px' }],
    ['.controls', { display: 'flex', margin: '0 4px', 'flex-shrink': '0', height: '100%', 'justify-content': 'center' }],
    ['page', { 'background-color': 'rgba(1,0,0,0)' }],
  ]);
  // Declaration order within each rule as written too.
  equal(template().stylesheet.rules[1].declarations.map((d) => d[0]),
    ['width', 'position', 'top', 'display', 'flex-direction', 'transition']);
});

test('one font face, one script in the loader, no components, one page 0', () => {
  const t = template();
  equal(t.stylesheet.fontFaces, [{ family: '"Proxima Nova"', src: 'url("file:///ProximaNova-Regular.otf")' }]);
  equal(t.scripts.length, 1);
  equal(t.scripts[0].source.startsWith('(function (Card, console, NativeModules) {'), true);
  equal(t.components, []);
  equal(t.app, [{ page: 0, script: 0 }]);
  equal(t.pages.map((p) => p.page), [0]);
  equal(JSON.parse(t.config), { entryPage: 0 });
  equal(t.header, ['0.2.0.0', 'unknown', '1.3', '1.3', 'card']);
});

test('the packed card loads and its onReady sends {"action":"ready"}', () => {
  const page = openPage(block);
  equal(page.requests, ['{"action":"ready"}']);
  equal(page.renders.length, 1);
  equal(plain(page.runtime.fontFaces()), template().stylesheet.fontFaces);
});

function changed(edit) {
  const copy = Buffer.from(block);
  edit(copy);
  return copy;
}

table('a damaged block is refused', [
  { name: 'size field too large', bytes: changed((b) => b.writeUInt32LE(b.length + 1, 0)), error: /size field/ },
  { name: 'cut short', bytes: (() => { const b = block.subarray(0, block.length - 10); const c = Buffer.from(b); c.writeUInt32LE(c.length, 0); return c; })(), error: /ends early|left over/ },
  { name: 'wrong magic', bytes: changed((b) => { b[5] = 0x62; }), error: /magic/ },
  { name: 'flag set', bytes: changed((b) => { b[header(block).sections - 2] = 1; }), error: /flags/ },
  { name: 'wrong section count', bytes: changed((b) => { b[header(block).sections - 1] = 6; }), error: /section count/ },
  { name: 'sections out of order', bytes: changed((b) => { b[header(block).sections] = 1; }), error: /has type/ },
  { name: 'empty', bytes: Buffer.alloc(0), error: /ends early/ },
], (row) => {
  throws(() => newRuntime().load(row.bytes), row.error);
});

finish();
