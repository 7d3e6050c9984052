// The page runtime on a small page of its own: markup directives, styles,
// setData, global events, native modules, console, mouse and hover events.
'use strict';

const { test, table, finish, equal, throws } = require('./check');
const { newRuntime, plain, elements } = require('./page');
const { packPage } = require('../packer/pack');

const MARKUP = `
<view class="box {{extra}}" style="margin:{{gap}}px; padding : 2px ;" data-name="outer" hint="{{hint}}"
      bindmousedown="onPointer" bindmouseup="onPointer" bindhoverchange="onHover">
  <view tm:for="{{items}}" class="item" data-name="item{{index}}" label="{{item}}"
        bindmousedown="onPointer" bindhoverchange="onHover"/>
  <text tm:if="{{flag}}" class="yes"/>
  <text tm:else class="no"/>
  <view tm:if="{{!flag}}" class="only-when-not-flag"/>
</view>`;

const STYLESHEET = `
.box { color: red; margin: 1px; }
.item { color: blue; }
.box { color: green; }
page { width: 10px; }`;

const SCRIPT = `
Card({
  data: { extra: null, gap: 3, hint: undefined, items: ["a", "b"], flag: true },
  onReady: function () {
    var page = this;
    var emitter = this.getJSModule("GlobalEventEmitter");
    emitter.addListener("ping", function () {
      NativeModules.Test.record("first", Array.prototype.slice.call(arguments));
    });
    emitter.addListener("ping", function (a) {
      NativeModules.Test.record("second", [this.marker, a]);
    }, { marker: "context" });
    emitter.addListener("set", function (part) {
      page.setData(part, function () { NativeModules.Test.record("applied", this === page); });
    });
    console.log("ready", 1, true, null);
  },
  onPointer: function (event) {
    NativeModules.Test.record("pointer", [event.type, event.button, event.target.dataset.name,
      event.currentTarget.dataset.name]);
  },
  onHover: function (event) {
    NativeModules.Test.record("hover", [event.currentTarget.dataset.name, event.currentTarget.detail.hover]);
  }
});`;

const block = packPage({ markup: MARKUP, stylesheet: STYLESHEET, script: SCRIPT, name: 'fixture.js' });

function open() {
  const runtime = newRuntime();
  const records = [];
  const logs = [];
  runtime.registerModule('Test', ['record'], (module, method, args) => {
    records.push({ what: args[0], value: plain(args[1]), tree: plain(runtime.tree()) });
    return 'done';
  });
  runtime.onConsole((line) => logs.push(line));
  runtime.load(block);
  const find = (name) => elements(plain(runtime.tree())).find((e) => e.dataset.name === name);
  const seen = () => records.map((r) => [r.what, r.value]);
  return { runtime, records, logs, find, seen, tree: () => plain(runtime.tree()) };
}

test('markup: classes, inline style, dataset, bindings and other attributes are told apart', () => {
  const outer = open().find('outer');
  equal(outer.classes, ['box']); // null reads as the empty text
  equal(outer.dataset, { name: 'outer' });
  equal(outer.bindings, { mousedown: 'onPointer', mouseup: 'onPointer', hoverchange: 'onHover' });
  equal(outer.attributes, { hint: '' });
});

test('markup: tm:for repeats with item and index, tm:if and tm:else pick one', () => {
  const page = open();
  const outer = page.find('outer');
  equal(outer.children.map((e) => [e.tag, e.classes, e.dataset.name, e.attributes.label]), [
    ['view', ['item'], 'item0', 'a'],
    ['view', ['item'], 'item1', 'b'],
    ['text', ['yes'], undefined, undefined],
  ]);
  page.runtime.emit('set', JSON.stringify([{ flag: false, items: [] }]));
  equal(page.find('outer').children.map((e) => e.classes[0]), ['no', 'only-when-not-flag']);
});

test('ids are paths of child positions from the page root "0"', () => {
  const tree = open().tree();
  equal([tree.id, tree.tag], ['0', 'page']);
  equal(tree.children[0].children.map((e) => e.id), ['0.0.0', '0.0.1', '0.0.2']);
});

test('styles: rules in order (later wins), then the inline style; element-name rules', () => {
  const page = open();
  equal(page.find('outer').style, { color: 'green', margin: '3px', padding: '2px' });
  equal(page.find('item0').style, { color: 'blue' });
  equal(page.tree().style, { width: '10px' });
});

test('setData merges at the top level, re-renders, then calls back with the page', () => {
  const page = open();
  page.runtime.emit('set', JSON.stringify([{ extra: 'wide', items: ['x'] }]));
  const applied = page.records.find((r) => r.what === 'applied');
  equal(applied.value, true);
  equal(applied.tree.children[0].classes, ['box', 'wide']); // rendered before the callback
  equal(plain(page.runtime.data()), { extra: 'wide', gap: 3, hint: undefined, items: ['x'], flag: true });
});

test('global event: each listener gets the array elements as arguments, with its context', () => {
  const page = open();
  page.runtime.emit('ping', '[{"a":1},"two",3]');
  equal(page.seen(), [['first', [{ a: 1 }, 'two', 3]], ['second', ['context', { a: 1 }]]]);
});

test('global event: no listener, nothing happens; parameters must be a JSON array', () => {
  const page = open();
  page.runtime.emit('nobody', '[]');
  page.runtime.emit('toString', '[]');
  equal(page.records, []);
  throws(() => page.runtime.emit('ping', '{"a":1}'), /JSON array/);
  throws(() => page.runtime.emit('ping', 'not json'));
});

test('native module: the call reaches the host with module, method and arguments', () => {
  const runtime = newRuntime();
  const calls = [];
  runtime.registerModule('Host', ['request', 'other'], (module, method, args) => {
    calls.push([module, method, plain(args)]);
    return 0;
  });
  runtime.load(packPage({ markup: '<view/>', stylesheet: '', name: 'x.js',
    script: 'Card({ onReady: function () { NativeModules.Host.other(NativeModules.Host.request("a", 2)); } });' }));
  equal(calls, [['Host', 'request', ['a', 2]], ['Host', 'other', [0]]]);
});

test('console.log joins its arguments with blanks', () => {
  equal(open().logs, ['ready 1 true null']);
});

table('mouse events go to the target, then to each ancestor', [
  { name: 'inner element', at: 'item1', type: 'mousedown', button: 1,
    seen: [['pointer', ['mousedown', 1, 'item1', 'item1']], ['pointer', ['mousedown', 1, 'item1', 'outer']]] },
  { name: 'binding only on the ancestor', at: 'item0', type: 'mouseup', button: 2,
    seen: [['pointer', ['mouseup', 2, 'item0', 'outer']]] },
  { name: 'outer element', at: 'outer', type: 'mousedown', button: 2,
    seen: [['pointer', ['mousedown', 2, 'outer', 'outer']]] },
], (row) => {
  const page = open();
  page.runtime.mouse(row.type, page.find(row.at).id, row.button);
  equal(page.seen(), row.seen);
});

table('mouse events on no element are dropped', [{ id: '0.9' }, { id: '1' }, { id: '0.0.01' }, { id: 'x' }], (row) => {
  const page = open();
  page.runtime.mouse('mousedown', row.id, 1);
  equal(page.records, []);
});

test('an event type other than mousedown and mouseup is refused', () => {
  throws(() => open().runtime.mouse('click', '0.0', 1), /not a mouse event/);
});

test('hover: entering hovers the element and its ancestors; leaving ones go first', () => {
  const page = open();
  page.runtime.hover(page.find('item0').id);
  equal(page.seen(), [['hover', ['item0', true]], ['hover', ['outer', true]]]);
  page.records.length = 0;
  page.runtime.hover(page.find('item1').id);
  equal(page.seen(), [['hover', ['item0', false]], ['hover', ['item1', true]]]);
  page.records.length = 0;
  page.runtime.hover(page.find('item1').id);
  equal(page.records, []);
  page.runtime.hover(null);
  equal(page.seen(), [['hover', ['item1', false]], ['hover', ['outer', false]]]);
});

test('a second template for the same view is refused', () => {
  throws(() => open().runtime.load(block), /already loaded/);
});

test('a binding to a method the page lacks is reported', () => {
  const runtime = newRuntime();
  runtime.load(packPage({ markup: '<view bindmousedown="missing"/>', stylesheet: '', script: 'Card({});', name: 'x.js' }));
  throws(() => runtime.mouse('mousedown', '0.0', 1), /no method missing/);
});

finish();
