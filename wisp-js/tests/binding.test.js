'use strict';
// The module's functions at the boundary. Runs first: the first tests need
// the addon as loaded, before any connect.
const h = require('./harness');

const addon = h.loadAddon();

h.test('the module exports connect, send and destroy with their names', () => {
  h.assertEqual(Object.keys(addon), ['connect', 'send', 'destroy'], 'exported properties');
  h.assertEqual(addon.connect.name, 'wisp_js::connect', 'connect name');
  h.assertEqual(addon.send.name, 'wisp_js::send', 'send name');
  h.assertEqual(addon.destroy.name, 'wisp_js::destroy', 'destroy name');
});

h.test('send and destroy before any connect return undefined and do nothing', async () => {
  const server = await h.PipeServer.start();
  h.assertEqual(addon.send('{"RegisterPort":{"name":"early"}}\n'), undefined, 'send result');
  for (let i = 0; i < 10000; i++) addon.send(`early ${i}\n`);
  h.assertEqual(addon.destroy(), undefined, 'destroy result');
  // The early messages are not kept for a connection made right after them.
  addon.connect(server.address, h.collector());
  const peer = await server.connection(0);
  addon.send('later\n');
  await peer.waitForText('later\n');
  h.assertEqual(peer.text(), 'later\n', 'bytes at the server');
  addon.destroy();
  await server.close();
});

h.test('missing or mistyped arguments throw TypeErrors', () => {
  const cases = [
    ['connect()', () => addon.connect(), /not enough arguments/i],
    ['connect(address)', () => addon.connect('\\\\.\\pipe\\x'), /not enough arguments/i],
    ['connect(address, 5)', () => addon.connect('\\\\.\\pipe\\x', 5), /function/],
    ['connect(address, "f")', () => addon.connect('\\\\.\\pipe\\x', 'f'), /function/],
    ['connect(5, onLine)', () => addon.connect(5, () => {}), /string/],
    ['connect(null, onLine)', () => addon.connect(null, () => {}), /string/],
    ['send()', () => addon.send(), /not enough arguments/i],
    ['send(5)', () => addon.send(5), /string/],
    ['send(Buffer)', () => addon.send(Buffer.from('x\n')), /string/],
  ];
  for (const [what, fn, pattern] of cases) h.assertThrows(fn, TypeError, pattern, what);
});

h.test('arguments beyond those listed are ignored', async () => {
  const server = await h.PipeServer.start();
  const onLine = h.collector();
  addon.connect(server.address, onLine, 'extra', 42);
  const peer = await server.connection(0);
  addon.send('x\n', 'extra');
  await peer.waitForText('x\n');
  h.assertEqual(addon.destroy('extra'), undefined, 'destroy result');
  await server.close();
});

h.test('connect to a missing pipe throws the system error text, then a working connect', async () => {
  const missing = '\\\\.\\pipe\\wisp-js-test-no-such-pipe';
  const error = h.assertThrows(() => addon.connect(missing, () => {}), Error, h.INTERNAL_ERROR, 'connect to a missing pipe');
  h.assert(!(error instanceof TypeError), 'an internal failure is no TypeError');
  h.assert(/\(os error 2\)/.test(error.message), `system error in ${JSON.stringify(error.message)}`);
  h.assert(error.message.includes(missing), `address in ${JSON.stringify(error.message)}`);

  const server = await h.PipeServer.start();
  const onLine = h.collector();
  addon.connect(server.address, onLine);
  const peer = await server.connection(0);
  await peer.write('hello\n');
  await h.waitFor(() => onLine.lines.length === 1, 'the first line');
  h.assertEqual(onLine.lines, ['hello\n'], 'delivered lines');
  addon.send('answer\n');
  await peer.waitForText('answer\n');
  addon.destroy();
  await server.close();
});

// No instance of the pipe listens when connect opens it, as the hub's for a
// moment between two connections: connect waits for the next instance.
h.test('connect waits for a busy pipe and joins its next instance', async () => {
  const pipe = await h.BusyPipe.start(700);
  addon.connect(pipe.address, h.collector());
  addon.send('joined\n');
  await pipe.waitForLine('joined\n');
  addon.destroy();
  await pipe.stop();
});

h.test('connect gives up on a pipe that stays busy and throws the busy error', async () => {
  const pipe = await h.BusyPipe.start(null);
  const started = performance.now();
  const error = h.assertThrows(() => addon.connect(pipe.address, () => {}), Error, h.INTERNAL_ERROR,
    'connect to a busy pipe');
  const waited = performance.now() - started;
  h.assert(/\(os error 231\)/.test(error.message), `busy error in ${JSON.stringify(error.message)}`);
  // The bound is 5 s; a little margin for the clocks' resolution.
  h.assert(waited >= 4900, `it waited for an instance before it gave up (${Math.round(waited)} ms)`);
  await pipe.stop();
});

// The same pipe under another spelling of its name, one that the open takes
// and finds busy but that the wait refuses at once: connect throws the busy
// error then, as it does once the wait has run out, instead of trying the
// two again and again on the JavaScript thread until the bound.
h.test('connect to a busy pipe whose wait is refused throws the busy error at once', async () => {
  const pipe = await h.BusyPipe.start(null);
  const deviceName = pipe.address.replace(/^\\\\\.\\pipe\\/, '\\\\?\\GLOBALROOT\\Device\\NamedPipe\\');
  h.assert(deviceName !== pipe.address, `${pipe.address} spelled another way`);
  const started = performance.now();
  const error = h.assertThrows(() => addon.connect(deviceName, () => {}), Error, h.INTERNAL_ERROR,
    'connect to a busy pipe under its device name');
  const took = performance.now() - started;
  h.assert(/\(os error 231\)/.test(error.message), `busy error in ${JSON.stringify(error.message)}`);
  h.assert(took < 2500, `it gave up at once, not at the bound of 5 s (${Math.round(took)} ms)`);
  await pipe.stop();
});
