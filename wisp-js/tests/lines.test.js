'use strict';
// How received bytes become onLine calls, against a pipe served by this
// process so that the test writes every byte the addon reads.
const h = require('./harness');

const addon = h.loadAddon();
const connected = () => h.connectedToPipeServer(addon);
const readerEnded = () => h.destroyUntilReaderEnded(addon);

// Waits until every delivery queued so far has run: deliveries run in the
// order they were queued, so a marker line on a new connection comes last.
async function drained(server) {
  const marker = h.collector();
  addon.connect(server.address, marker);
  const peer = await server.connection(server.peers.length);
  await peer.write('marker\n');
  await h.waitFor(() => marker.lines.length === 1, 'the marker line');
  addon.destroy();
}

h.test('lines are delivered whole and unchanged, one call per line, in order', async () => {
  const { server, onLine, peer } = await connected();
  // 3-byte characters put the 8192-byte buffer boundaries inside characters.
  const long = 'x' + '\u20ac'.repeat(7000) + '\n';
  const expected = ['one\n', 'two\n', '\n', 'crlf\r\n', 'a\rb\n', long, 'after long\n'];
  await peer.write(expected.slice(0, 3).join(''));
  await peer.write(expected.slice(3).join(''));
  await h.waitFor(() => onLine.lines.length >= expected.length, 'every line');
  h.assertEqual(onLine.lines.length, expected.length, 'number of calls');
  for (let i = 0; i < expected.length; i++) h.assert(onLine.lines[i] === expected[i], `line ${i} unchanged`);
  addon.destroy();
  await server.close();
});

h.test('bytes after the last line feed are a last line; then the reader stops', async () => {
  const { server, onLine, peer } = await connected();
  await peer.write('first\nlast without line feed');
  peer.end();
  await h.waitFor(() => onLine.lines.length === 2, 'both lines');
  h.assertEqual(onLine.lines, ['first\n', 'last without line feed'], 'delivered lines');
  await readerEnded();
  await server.close();
});

h.test('a line that is not UTF-8 is not delivered and stops the reader', async () => {
  const { server, onLine, peer } = await connected();
  await peer.write(Buffer.concat([Buffer.from('good\n'), Buffer.from([0x61, 0xff, 0x0a]), Buffer.from('after\n')]));
  await h.waitFor(() => onLine.lines.length >= 1, 'the valid line');
  await readerEnded();
  await drained(server);
  h.assertEqual(onLine.lines, ['good\n'], 'delivered lines');
  await server.close();
});

h.test('send writes the text unchanged, adding no line end', async () => {
  const { server, peer } = await connected();
  const texts = ['no line end', '', 'nul \u0000 inside', '\u00e9\u20ac\ud83c\udfb5', ' and more\r\n', 'y'.repeat(100000) + '\n'];
  for (const text of texts) {
    addon.send(text);
    await peer.waitForText(text.slice(-20), `send of ${text.length} characters`);
  }
  h.assertEqual(peer.received.equals(Buffer.from(texts.join(''), 'utf8')), true, 'bytes at the server');
  addon.destroy();
  await server.close();
});

h.test('sends reach the pipe in the order of the calls', async () => {
  const { server, peer } = await connected();
  const lines = Array.from({ length: 2000 }, (_, i) => `send ${i}\n`);
  for (const line of lines) addon.send(line);
  const expected = lines.join('');
  await h.waitFor(() => peer.received.length >= expected.length, 'every send');
  const received = peer.lines();
  const misplaced = lines.filter((line, i) => received[i] !== line).length;
  h.assertEqual(misplaced, 0, `lines out of place of ${lines.length}`);
  h.assertEqual(peer.text() === expected, true, 'bytes at the server');
  addon.destroy();
  await server.close();
});
