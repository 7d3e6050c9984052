// The card's behaviour through the page runtime: "host_message" events in,
// NativeModules.Host.request texts out, the element tree and data observed.
//   node card_test.js PACKED_TEMPLATE
'use strict';

const fs = require('fs');
const { test, table, finish, equal, ok } = require('./check');
const { openPage } = require('./page');

const block = fs.readFileSync(process.argv[2]);
const TAGS = ['prev', 'play', 'next', 'collect'];

// A page past onReady, with what it did so far forgotten.
function ready() {
  const page = openPage(block);
  page.forget();
  return page;
}

const lineTexts = (page) => page.elements().filter((e) => e.tag === 'raw-text').map((e) => e.attributes.text);
const controlClasses = (page) => TAGS.map((tag) => page.control(tag).classes);
const icon = (page, tag) => page.control(tag).children[0];
const svgAttribute = (svg, name) => new RegExp(`<svg [^>]*${name}='([^']*)'`).exec(svg.attributes.content)[1];
const fill = (svg) => /<path fill='([^']*)'/.exec(svg.attributes.content)[1];

function withTrack(lyric) {
  const page = ready();
  page.emit({ action: 'update_track', trackId: 7, title: 'Song', artist: '' });
  if (lyric !== undefined) page.emit({ action: 'update_lyric', trackId: 7, lyric });
  page.forget();
  return page;
}

function withState(mutate) {
  const page = ready();
  page.emit({ action: 'update_state', mutate });
  page.forget();
  return page;
}

// --- load ---------------------------------------------------------------

test('at load the data holds the values at load', () => {
  equal(openPage(block).data(), {
    trackId: '',
    enableAni: false,
    currentHover: '',
    currentActive: '',
    position: 0,
    height: 0,
    lyric: [{ text: 'Sonaro', offsetMs: 0 }, { text: 'Sonaro 2', offsetMs: 3000 }],
    showMode: { showControl: true, showLyrics: true },
    state: { canPrevious: false, canNext: false, canPlay: false, isPlaying: false, isCollected: false },
    classNames: { prev: '', next: '', play: '', collect: '' },
    foregroundColor: 'white',
  });
});

test('onReady sends {"action":"ready"} and nothing else', () => {
  const page = openPage(block);
  equal(page.requests, ['{"action":"ready"}']);
  equal(page.logs, []);
});

test('at load "Sonaro" is at the top, both parts show, controls have no extra class, all white', () => {
  const page = openPage(block);
  equal(lineTexts(page), ['Sonaro', 'Sonaro 2']);
  equal(page.withClass('lyrics').style.top, '-0px');
  equal(page.withClass('lyrics').classes, ['lyrics']);
  ok(page.withClass('lyrics-container'));
  ok(page.withClass('controls'));
  equal(controlClasses(page), TAGS.map(() => ['control-item']));
  for (const e of page.elements().filter((x) => x.tag === 'text')) equal(e.style.color, 'white');
  for (const tag of TAGS) equal(fill(icon(page, tag)), 'white');
});

test('element tree: main, lyric list, four controls in order with dataset and bindings', () => {
  const page = openPage(block);
  const root = page.tree();
  equal(root.tag, 'page');
  equal(root.style, { 'background-color': 'rgba(1,0,0,0)' });
  const main = root.children[0];
  equal([main.tag, main.classes, main.bindings], ['view', ['main'], { mousedown: 'onContainerMouseDown' }]);
  equal(main.children.map((e) => e.classes[0]), ['lyrics-container', 'controls']);
  const item = page.withClass('lyrics-item');
  equal(item.style.height, '0px');
  const text = item.children[0];
  equal([text.tag, text.attributes['text-maxline'], text.classes], ['text', '2', ['lyrics-item-text']]);
  equal(text.children[0].tag, 'raw-text');
  const controls = page.withClass('controls').children;
  equal(controls.map((e) => e.dataset.tag), TAGS);
  for (const c of controls) {
    equal(c.tag, 'view');
    equal(c.bindings, { hoverchange: 'onHoverChanged', mousedown: 'onMouseDown', mouseup: 'onMouseUp' });
    equal(c.children.map((e) => e.tag), ['svg']);
  }
});

table('icon', [
  { name: 'prev', state: {}, tag: 'prev', size: '18px', viewBox: '0 0 1024 1024' },
  { name: 'play while paused', state: { isPlaying: false }, tag: 'play', size: '18px', viewBox: '0 0 10 12' },
  { name: 'pause while playing', state: { isPlaying: true }, tag: 'play', size: '18px', viewBox: '0 0 1024 1024' },
  { name: 'next', state: {}, tag: 'next', size: '18px', viewBox: '0 0 1024 1024' },
  { name: 'heart outline', state: { isCollected: false }, tag: 'collect', size: '16px', viewBox: '0 0 60 54' },
  { name: 'filled heart', state: { isCollected: true }, tag: 'collect', size: '16px', viewBox: '0 0 1024 1024' },
], (row) => {
  const svg = icon(withState(row.state), row.tag);
  equal([svg.style.height, svg.style.width], [row.size, row.size]);
  equal([svgAttribute(svg, 'width'), svgAttribute(svg, 'height')], [row.size, row.size]);
  equal(svgAttribute(svg, 'viewBox'), row.viewBox);
  equal(svgAttribute(svg, 'xmlns'), 'http://www.w3.org/2000/svg');
  equal(svg.attributes.content.match(/<path /g).length, 1);
});

// --- update_track -------------------------------------------------------

table('update_track title line', [
  { name: 'with artist', title: 'T', artist: 'A', line: 'T- A' },
  { name: 'empty artist', title: 'T', artist: '', line: 'T' },
  { name: 'no artist', title: 'T', line: 'T' },
], (row) => {
  const page = ready();
  const payload = { action: 'update_track', trackId: 'id-1', title: row.title };
  if ('artist' in row) payload.artist = row.artist;
  page.emit(payload);
  const data = page.data();
  equal([data.trackId, data.lyric, data.position, data.enableAni], ['id-1', [{ offsetMs: 0, text: row.line }], 0, true]);
  equal(lineTexts(page), [row.line]);
});

test('update_track jumps back to the first line without the animation, then animates again', () => {
  const page = withTrack('[00:01]a\n[00:02]b');
  page.emit({ action: 'update_height', height: 20 });
  page.emit({ action: 'update_progress', trackId: 7, progress: 1500 });
  equal(page.withClass('lyrics').style.top, '-20px');
  page.forget();
  page.emit({ action: 'update_track', trackId: 7, title: 'Again' });
  const jump = page.renders.find((tree) => /"top":"-0px"/.test(JSON.stringify(tree)));
  ok(jump, 'a render moved the list to the top');
  ok(!/lyrics-ani/.test(JSON.stringify(jump)), 'that render has no animation');
  ok(page.withClass('lyrics-ani'), 'the animation is back afterwards');
  equal(lineTexts(page), ['Again']);
});

// --- update_lyric -------------------------------------------------------

table('update_lyric parsing', [
  { name: 'minutes and seconds', lyric: '[00:05]Hello', lines: [[5000, 'Hello']] },
  { name: 'three-digit third field', lyric: '[00:05.250]x', lines: [[5250, 'x']] },
  { name: 'third field as tenths', lyric: '[01:02.5]x', lines: [[62500, 'x']] },
  { name: 'minutes only', lyric: '[2]x', lines: [[120000, 'x']] },
  { name: 'fields after the third ignored', lyric: '[00:01.2.3]x', lines: [[1200, 'x']] },
  { name: 'blanks around time and text', lyric: '[ 00:01 ]  spaced out  ', lines: [[1000, 'spaced out']] },
  { name: 'digits then other characters', lyric: '[00:05x]y', lines: [[5000, 'y']] },
  { name: 'signed field', lyric: '[-1:05]x', lines: [[-55000, 'x']] },
  { name: 'in order of times, one line per tag, words after the line they follow',
    lyric: 'x\n[00:05]b\ny\n[00:01][00:09]a\nz', lines: [[NaN, 'x'], [1000, 'a'], [NaN, 'z'], [5000, 'b'], [NaN, 'y'], [9000, 'a']] },
  { name: 'line feeds', lyric: '[00:01]a\n[00:02]b\n', lines: [[1000, 'a'], [2000, 'b']] },
  { name: 'carriage return and line feed', lyric: '[00:01]a\r\n[00:02]b\r\n', lines: [[1000, 'a'], [2000, 'b']] },
  { name: 'empty text', lyric: '', lines: [] },
  { name: 'empty time dropped', lyric: '[]x\n[ ]y', lines: [] },
  { name: 'empty line text dropped', lyric: '[00:01]\n[00:02]   ', lines: [] },
  { name: 'header tags dropped', lyric: '[ar:Someone]\n[ti:Title]\n[00:01]a', lines: [[1000, 'a']] },
  { name: 'words without a tag, line feeds', lyric: 'ab\n]x\nI 2 you\n', lines: [[NaN, 'ab'], [NaN, ']x'], [NaN, 'I 2 you']] },
  { name: 'words without a tag, carriage returns', lyric: 'ab\r\n]x\r\nI 2 you\r\n', lines: [[NaN, 'ab'], [NaN, ']x'], [NaN, 'I 2 you']] },
  { name: 'no "]": kept as not-a-number', lyric: 'plain words', lines: [[NaN, 'plain words']] },
  { name: 'unreadable time: not-a-number', lyric: '[ab:cd]x', lines: [[NaN, 'x']] },
  { name: 'empty third field: not-a-number', lyric: '[00:05.]x', lines: [[NaN, 'x']] },
], (row) => {
  const page = withTrack(row.lyric);
  const expected = [{ offsetMs: 0, text: 'Song' }].concat(row.lines.map(([offsetMs, text]) => ({ offsetMs, text })));
  equal(page.data().lyric, expected);
  equal(lineTexts(page), expected.map((l) => l.text));
});

test('update_lyric before any track keeps the first line at load', () => {
  const page = ready();
  page.emit({ action: 'update_lyric', trackId: '', lyric: '[00:01]a' });
  equal(page.data().lyric, [{ text: 'Sonaro', offsetMs: 0 }, { offsetMs: 1000, text: 'a' }]);
});

table('update_lyric that changes nothing', [
  { name: 'another trackId', payload: { trackId: 8, lyric: '[00:01]a' } },
  { name: 'trackId equal only loosely', payload: { trackId: '7', lyric: '[00:01]a' } },
  { name: 'lyric not a text', payload: { trackId: 7, lyric: 12 } },
  { name: 'lyric missing', payload: { trackId: 7 } },
], (row) => {
  const page = withTrack();
  page.emit(Object.assign({ action: 'update_lyric' }, row.payload));
  equal(page.data().lyric, [{ offsetMs: 0, text: 'Song' }]);
  equal(page.renders, []);
});

// --- update_progress ----------------------------------------------------

test('update_progress selecting the current line again does not re-render', () => {
  const page = withTrack('[00:01]a\n[00:05]b');
  page.emit({ action: 'update_progress', trackId: 7, progress: 2000 });
  equal(page.renders.length, 1);
  page.forget();
  page.emit({ action: 'update_progress', trackId: 7, progress: 4000 });
  equal(page.renders, []);
  equal(page.logs, ['index=1', 'ms=4000', 'f=1000']);
  equal(page.data().position, 1);
});

test('update_progress with a single line logs f=NaN and stays on it', () => {
  const page = withTrack();
  page.emit({ action: 'update_progress', trackId: 7, progress: 500 });
  equal(page.logs, ['index=0', 'ms=500', 'f=NaN']);
  equal(page.renders, []);
});

test('update_progress: a not-a-number line is never the line found', () => {
  const page = withTrack('[00:01]a\nno time');
  for (const ms of [0, 500, 1500, 99999]) {
    page.emit({ action: 'update_progress', trackId: 7, progress: ms });
    ok(page.data().position !== 2, `at ${ms} ms`);
  }
});

test('update_progress for another trackId changes and logs nothing', () => {
  const page = withTrack('[00:01]a\n[00:05]b');
  page.emit({ action: 'update_progress', trackId: 8, progress: 2000 });
  equal([page.data().position, page.logs, page.renders], [0, [], []]);
});

// --- the line shown -----------------------------------------------------

// The line that the list shows: the one its offset moves to the top.
function shownLine(page) {
  const height = page.data().height;
  return lineTexts(page)[-parseInt(page.withClass('lyrics').style.top, 10) / height];
}

const FIRST_AND_LAST = '[00:01.00]first\n[00:05.00]last';
const FRACTIONS = '[00:05.250]a\n[00:12.34]b\n[00:12.9]c\n[00:20.50]d\n[00:30.2345]e\n[01:00.00]end';
const CHORUS = '[00:01.00][00:30.00]chorus\n[00:10.00]verse';

table('the line shown at a position', [
  { name: 'title before the first start', lyric: FIRST_AND_LAST, ms: 0, line: 'Song' },
  { name: 'title exactly on the first start', lyric: FIRST_AND_LAST, ms: 1000, line: 'Song' },
  { name: 'a line once its start has passed', lyric: FIRST_AND_LAST, ms: 1001, line: 'first' },
  { name: 'the line before exactly on a start', lyric: FIRST_AND_LAST, ms: 5000, line: 'first' },
  { name: 'the last line once its start has passed', lyric: FIRST_AND_LAST, ms: 5001, line: 'last' },
  { name: 'the last line to the end of the track', lyric: FIRST_AND_LAST, ms: 600000, line: 'last' },
  { name: 'thousandths: not on 5.250 s', lyric: FRACTIONS, ms: 5250, line: 'Song' },
  { name: 'thousandths: after 5.250 s', lyric: FRACTIONS, ms: 5251, line: 'a' },
  { name: 'hundredths: not on 12.34 s', lyric: FRACTIONS, ms: 12340, line: 'a' },
  { name: 'hundredths: after 12.34 s', lyric: FRACTIONS, ms: 12341, line: 'b' },
  { name: 'tenths after hundredths: not on 12.9 s', lyric: FRACTIONS, ms: 12900, line: 'b' },
  { name: 'tenths after hundredths: after 12.9 s', lyric: FRACTIONS, ms: 12901, line: 'c' },
  { name: 'hundredths with a zero: not on 20.50 s', lyric: FRACTIONS, ms: 20500, line: 'c' },
  { name: 'hundredths with a zero: after 20.50 s', lyric: FRACTIONS, ms: 20501, line: 'd' },
  { name: 'digits after the third ignored: not on 30.234 s', lyric: FRACTIONS, ms: 30234, line: 'd' },
  { name: 'digits after the third ignored: after 30.234 s', lyric: FRACTIONS, ms: 30235, line: 'e' },
  { name: 'several tags: the first time', lyric: CHORUS, ms: 1001, line: 'chorus' },
  { name: 'several tags: a line between', lyric: CHORUS, ms: 10001, line: 'verse' },
  { name: 'several tags: the later time', lyric: CHORUS, ms: 30001, line: 'chorus' },
  { name: 'a bracket after a tag is words', lyric: '[00:01][laughs] ha', ms: 2000, line: '[laughs] ha' },
  { name: 'lines out of order: the earlier', lyric: '[00:05]b\n[00:01]a', ms: 2000, line: 'a' },
  { name: 'lines out of order: the later', lyric: '[00:05]b\n[00:01]a', ms: 6000, line: 'b' },
  { name: 'equal starts keep the text order', lyric: '[00:02]a\n[00:02]b\n[00:03]c', ms: 2001, line: 'b' },
  { name: 'plain words never current', lyric: 'Hello there\nI 2 you\nGoodbye', ms: 60000, line: 'Song' },
  { name: 'words between timed lines never current', lyric: '[00:01]a\nno time\n[00:05]b', ms: 3000, line: 'a' },
  { name: 'words after the last line never current', lyric: '[00:01]a\nno time', ms: 3000, line: 'a' },
  { name: 'an unreadable tag never current', lyric: '[00:01]a\n[ab:cd]x', ms: 3000, line: 'a' },
  { name: 'carriage returns', lyric: 'ab\r\n[00:01]a\r\n[00:05]b\r\n', ms: 3000, line: 'a' },
  { name: 'header tags dropped', lyric: '[ar:Someone]\n[ti:Title]\n[00:01]a', ms: 2000, line: 'a' },
  { name: 'empty lyric', lyric: '', ms: 5000, line: 'Song' },
], (row) => {
  const page = withTrack(row.lyric);
  page.emit({ action: 'update_height', height: 24 });
  page.emit({ action: 'update_progress', trackId: 7, progress: row.ms });
  equal(shownLine(page), row.line);
});

// --- show mode, height, theme -------------------------------------------

table('update_show_mode', [
  { showMode: 'both', control: true, lyrics: true },
  { showMode: 'control', control: true, lyrics: false },
  { showMode: 'lyrics', control: false, lyrics: true },
], (row) => {
  const page = ready();
  page.emit({ action: 'update_show_mode', showMode: 'control' === row.showMode ? 'lyrics' : 'control' });
  page.emit({ action: 'update_show_mode', showMode: row.showMode });
  equal(page.data().showMode, { showControl: row.control, showLyrics: row.lyrics });
  equal([!!page.withClass('controls'), !!page.withClass('lyrics-container')], [row.control, row.lyrics]);
});

table('update_show_mode that changes nothing', [
  { showMode: 'Both' }, { showMode: '' }, { showMode: 'none' }, { showMode: 'toString' }, {},
], (row) => {
  const page = ready();
  page.emit({ action: 'update_show_mode', showMode: 'lyrics' });
  page.forget();
  page.emit(Object.assign({ action: 'update_show_mode' }, row));
  equal(page.data().showMode, { showControl: false, showLyrics: true });
  equal(page.renders, []);
});

test('update_height sets the line height and the list offset', () => {
  const page = withTrack('[00:01]a\n[00:02]b');
  page.emit({ action: 'update_height', height: 30 });
  page.emit({ action: 'update_progress', trackId: 7, progress: 1500 });
  equal(page.data().height, 30);
  equal(page.elements().filter((e) => e.classes.includes('lyrics-item')).map((e) => e.style.height), ['30px', '30px', '30px']);
  equal(page.withClass('lyrics').style.top, '-30px');
});

table('update_theme', [
  { theme: 'light', color: 'white' },
  { theme: 'dark', color: 'black' },
  { theme: 'auto', color: 'black' },
  { theme: 'Light', color: 'black' },
  { theme: '', color: 'black' },
], (row) => {
  const page = ready();
  page.emit({ action: 'update_theme', theme: row.theme === 'light' ? 'dark' : 'light' });
  page.forget();
  page.emit({ action: 'update_theme', theme: row.theme });
  equal(page.logs, [`settheme ${row.theme}`]);
  equal(page.data().foregroundColor, row.color);
  equal(page.withClass('lyrics-item-text').style.color, row.color);
  for (const tag of TAGS) equal(fill(icon(page, tag)), row.color);
});

table('unknown action changes nothing', [
  { action: 'update_settings ' }, { action: 'UPDATE_TRACK', trackId: 1, title: 'x' }, { action: '' },
], (row) => {
  const page = ready();
  const before = page.data();
  page.emit(row);
  equal([page.data(), page.renders, page.requests, page.logs], [before, [], [], []]);
});

// --- update_state -------------------------------------------------------

test('update_state merges "mutate" into the state and marks disabled controls', () => {
  const page = ready();
  page.emit({ action: 'update_state', mutate: { canPlay: true } });
  equal(page.data().state, { canPrevious: false, canNext: false, canPlay: true, isPlaying: false, isCollected: false });
  equal(page.data().classNames, { prev: 'disabled', next: 'disabled', play: '', collect: '' });
  equal(controlClasses(page), [['control-item', 'disabled'], ['control-item'], ['control-item', 'disabled'], ['control-item']]);
});

test('update_state: a later member wins and earlier members stay', () => {
  const page = ready();
  page.emit({ action: 'update_state', mutate: { canNext: true, isPlaying: true } });
  page.emit({ action: 'update_state', mutate: { isPlaying: false, canPrevious: true } });
  equal(page.data().state, { canPrevious: true, canNext: true, canPlay: false, isPlaying: false, isCollected: false });
  equal(controlClasses(page)[1], ['control-item', 'disabled']);
  equal(svgAttribute(icon(page, 'play'), 'viewBox'), '0 0 10 12');
});

test('update_state without "mutate" keeps the state', () => {
  const page = ready();
  page.emit({ action: 'update_state', mutate: { canPlay: true } });
  page.emit({ action: 'update_state' });
  equal(page.data().state.canPlay, true);
});

// --- mouse --------------------------------------------------------------

const press = (page, tag, button) => page.mouse('mousedown', page.control(tag).id, button);
const release = (page, tag, button) => page.mouse('mouseup', page.control(tag).id, button);
const ALL_ENABLED = { canPrevious: true, canNext: true, canPlay: true };

table('left click on a control', [
  { tag: 'prev', state: ALL_ENABLED, sent: ['{"action":"play_previous"}'] },
  { tag: 'play', state: ALL_ENABLED, sent: ['{"action":"toggle_play"}'] },
  { tag: 'next', state: ALL_ENABLED, sent: ['{"action":"play_next"}'] },
  { tag: 'collect', state: ALL_ENABLED, sent: ['{"action":"toggle_collect"}'] },
  { tag: 'prev', state: { canPrevious: false }, sent: [] },
  { tag: 'play', state: { canPlay: false }, sent: [] },
  { tag: 'next', state: { canNext: false }, sent: [] },
  { tag: 'collect', state: {}, sent: ['{"action":"toggle_collect"}'] },
], (row) => {
  const page = withState(row.state);
  press(page, row.tag, 1);
  release(page, row.tag, 1);
  equal(page.requests, row.sent);
  equal(page.data().currentActive, '');
  equal(page.logs, ['container mouse down']);
});

test('right press and release on a control neither mark it active nor send an action', () => {
  const page = withState(ALL_ENABLED);
  press(page, 'play', 2);
  equal(page.data().currentActive, '');
  equal(page.control('play').classes, ['control-item']);
  // The press travels on to the card's container, which opens the menu.
  equal(page.requests, ['{"action":"show_context_menu"}']);
  page.forget();
  release(page, 'play', 2);
  equal([page.requests, page.data().currentActive], [[], '']);
});

test('a middle-button click marks the control active and then sends nothing', () => {
  const page = withState(ALL_ENABLED);
  press(page, 'next', 3);
  equal(page.control('next').classes, ['control-item', 'active']);
  release(page, 'next', 3);
  equal([page.requests, page.control('next').classes], [[], ['control-item']]);
});

table('container mouse down', [
  { button: 1, sent: [] },
  { button: 2, sent: ['{"action":"show_context_menu"}'] },
], (row) => {
  const page = ready();
  page.mouse('mousedown', page.withClass('lyrics-item-text').id, row.button);
  equal(page.logs, ['container mouse down']);
  equal(page.requests, row.sent);
});

table('a pressed control shows "active" only when not disabled', [
  { name: 'enabled prev', state: { canPrevious: true }, tag: 'prev', cls: 'active' },
  { name: 'disabled prev', state: { canPrevious: false }, tag: 'prev', cls: 'disabled' },
  { name: 'disabled play', state: { canPlay: false }, tag: 'play', cls: 'disabled' },
  { name: 'collect', state: {}, tag: 'collect', cls: 'active' },
], (row) => {
  const page = withState(row.state);
  press(page, row.tag, 1);
  equal(page.data().currentActive, row.tag);
  equal(page.control(row.tag).classes, ['control-item', row.cls]);
});

// --- hover --------------------------------------------------------------

test('hover marks the control and leaving clears it', () => {
  const page = withState(ALL_ENABLED);
  page.hover(page.control('next').id);
  equal([page.data().currentHover, page.control('next').classes], ['next', ['control-item', 'hover']]);
  page.hover(null);
  equal([page.data().currentHover, page.control('next').classes], ['', ['control-item']]);
});

test('hovering the icon inside a control hovers the control', () => {
  const page = withState(ALL_ENABLED);
  page.hover(icon(page, 'play').id);
  equal(page.data().currentHover, 'play');
});

test('moving from one control to the next hovers only the new one', () => {
  const page = withState(ALL_ENABLED);
  page.hover(page.control('prev').id);
  page.hover(page.control('play').id);
  equal(page.data().currentHover, 'play');
  equal(controlClasses(page), [['control-item'], ['control-item', 'hover'], ['control-item'], ['control-item']]);
  page.hover(page.withClass('lyrics-item').id);
  equal(page.data().currentHover, '');
});

test('"active" wins over "hover", "disabled" over both', () => {
  const page = withState({ canPrevious: true });
  page.hover(page.control('prev').id);
  press(page, 'prev', 1);
  equal(page.control('prev').classes, ['control-item', 'active']);
  release(page, 'prev', 1);
  equal(page.control('prev').classes, ['control-item', 'hover']);
  page.emit({ action: 'update_state', mutate: { canPrevious: false } });
  equal(page.control('prev').classes, ['control-item', 'disabled']);
});

finish();
