// The packer: LEB128 numbers, the string table, and the markup and
// stylesheet mistakes it stops at instead of packing a broken card.
'use strict';

const { test, table, finish, equal, throws } = require('./check');
const { leb128 } = require('../packer/container');
const { packPage } = require('../packer/pack');
const { parseStylesheet } = require('../packer/stylesheet');
const { newRuntime, plain } = require('./page');

table('LEB128', [
  { value: 0, bytes: [0x00] },
  { value: 127, bytes: [0x7f] },
  { value: 128, bytes: [0x80, 0x01] },
  { value: 300, bytes: [0xac, 0x02] },
  { value: 37472, bytes: [0xe0, 0xa4, 0x02] },
], (row) => equal(leb128(row.value), row.bytes));

const page = (parts) => Object.assign({ markup: '<view/>', stylesheet: '', script: 'Card({});', name: 'x.js' }, parts);

test('a text used twice is stored once in the string table', () => {
  const block = packPage(page({ stylesheet: '.a { color: red; } .b { color: red; }' }));
  equal(block.toString('latin1').split('color').length - 1, 1);
  equal(plain(newRuntime().readTemplate(block).stylesheet.rules),
    [{ selector: '.a', declarations: [['color', 'red']] }, { selector: '.b', declarations: [['color', 'red']] }]);
});

test('non-ASCII texts survive packing', () => {
  const block = packPage(page({ markup: '<raw-text text="歌词 – ünïcode"/>' }));
  const runtime = newRuntime();
  runtime.load(block);
  equal(runtime.tree().children[0].attributes.text, '歌词 – ünïcode');
});

test('stylesheet values keep quotes, parentheses and colons inside them', () => {
  equal(plain(parseStylesheet('@font-face { font-family: "A; B"; src: url("file:///x.otf"); } .c { background: rgba(1,2,3,0.5); }')), {
    fontFaces: [{ family: '"A; B"', src: 'url("file:///x.otf")' }],
    rules: [{ selector: '.c', declarations: [['background', 'rgba(1,2,3,0.5)']] }],
  });
});

table('markup the packer refuses', [
  { name: 'unknown element', markup: '<div/>', error: /unknown element <div>/ },
  { name: 'unclosed element', markup: '<view><text/>', error: /<view> is not closed/ },
  { name: 'mismatched close', markup: '<view></text>', error: /<\/text> closes <view>/ },
  { name: 'stray close', markup: '</view>', error: /closes/ },
  { name: 'bare text', markup: '<view>hello</view>', error: /raw-text/ },
  { name: 'unquoted value', markup: '<view class=a/>', error: /quoted value/ },
  { name: 'attribute twice', markup: '<view class="a" class="b"/>', error: /given twice/ },
  { name: 'tm:else alone', markup: '<view tm:else/>', error: /tm:else without tm:if/ },
  { name: 'unknown directive', markup: '<view tm:while="{{x}}"/>', error: /unknown directive tm:while/ },
  { name: 'directive without expression', markup: '<view tm:if="x"/>', error: /one \{\{expression\}\}/ },
  { name: 'tm:for with tm:if', markup: '<view tm:for="{{a}}" tm:if="{{b}}"/>', error: /both tm:for and tm:if/ },
  { name: 'unclosed expression', markup: '<view class="{{a"/>', error: /unclosed \{\{/ },
  { name: 'unclosed comment', markup: '<!-- x', error: /unclosed comment/ },
], (row) => throws(() => packPage(page({ markup: row.markup })), row.error));

table('stylesheets the packer refuses', [
  { name: 'descendant selector', css: '.a .b { color: red; }', error: /unsupported selector/ },
  { name: 'declaration without colon', css: '.a { color }', error: /not a declaration/ },
  { name: 'text outside a rule', css: '.a { color: red; } stray', error: /stray/ },
  { name: 'font face without src', css: '@font-face { font-family: "A"; }', error: /needs font-family and src/ },
], (row) => throws(() => packPage(page({ stylesheet: row.css })), row.error));

finish();
