'use strict';
// destroy, a second connect, a throwing onLine, when the host's event loop
// may end, and a worker thread that used the addon ending.
const h = require('./harness');

const addon = h.loadAddon();
const connected = (onLine) => h.connectedToPipeServer(addon, onLine);

// destroy() until it throws; the failure names the stop signal it could not send.
async function destroyUntilThrows() {
  const error = await h.destroyUntilReaderEnded(addon);
  h.assert(/stop signal/.test(error.message), `destroy error names the failed send: ${error.message}`);
}

h.test('destroy twice: fine while the reader runs, throws once it has ended; the connection stays', async () => {
  const { server, onLine, peer } = await connected();
  await peer.write('before\n');
  await h.waitFor(() => onLine.lines.length === 1, 'the first line');
  h.assertEqual(addon.destroy(), undefined, 'first destroy');
  await destroyUntilThrows();
  // The pipe stays open and send still writes over it.
  addon.send('after destroy\n');
  await peer.waitForText('after destroy\n');
  h.assert(!peer.closed, 'the connection is still open');
  await server.close();
});

h.test('destroy after the other end closed the connection throws', async () => {
  const { server, peer } = await connected();
  peer.end();
  await destroyUntilThrows();
  await server.close();
});

h.test('a second connect moves sends and, in the end, deliveries to the new callback', async () => {
  const server = await h.PipeServer.start();
  const first = h.collector();
  const second = h.collector();
  addon.connect(server.address, first);
  const old = await server.connection(0);
  await old.write('to first\n');
  await h.waitFor(() => first.lines.length === 1, 'the first callback');

  addon.connect(server.address, second);
  const now = await server.connection(1);
  addon.send('over the new connection\n');
  await now.waitForText('over the new connection\n');
  h.assertEqual(old.text(), '', 'bytes on the old connection');
  // The new reader ends the old one, which closes the old connection.
  await old.waitForClose('the old connection to close');
  await now.write('to second\n');
  await h.waitFor(() => second.lines.length === 1, 'the second callback');
  h.assertEqual(first.lines, ['to first\n'], 'lines of the first callback');
  h.assertEqual(second.lines, ['to second\n'], 'lines of the second callback');
  addon.destroy();
  await server.close();
});

h.test('an exception of onLine becomes an unhandled rejection with the thrown value as cause', async () => {
  const reasons = [];
  const onRejection = (reason) => reasons.push(reason);
  process.on('unhandledRejection', onRejection);
  try {
    const thrown = new RangeError('boom');
    const lines = [];
    const { server, peer } = await connected((line) => {
      lines.push(line);
      if (line === 'throw\n') throw thrown;
    });
    await peer.write('throw\n');
    await h.waitFor(() => reasons.length === 1, 'the unhandled rejection');
    await peer.write('later\n');
    await h.waitFor(() => lines.length === 2, 'the later line');
    h.assertEqual(lines, ['throw\n', 'later\n'], 'delivered lines');
    const reason = reasons[0];
    h.assert(reason instanceof Error, 'the reason is an Error');
    h.assert(/exception occurred while a delivery callback ran/.test(reason.message), `message ${reason.message}`);
    h.assert(reason.cause === thrown, 'cause is the thrown value itself');
    addon.destroy();
    await server.close();
  } finally {
    process.off('unhandledRejection', onRejection);
  }
});

h.test('a script that connects and then destroys exits by itself; so does one whose stream ends', async () => {
  const server = await h.PipeServer.start();
  const destroying = h.startNode('child.js', ['destroy', server.address]);
  const ending = h.startNode('child.js', ['keep', server.address]);
  await h.withDeadline(destroying.exited, 'the destroying script to exit', 60000);
  h.assertEqual(destroying.exitCode, 0, `exit code (output: ${destroying.output})`);
  // The second script keeps its reader until the connection ends.
  await h.waitFor(() => server.peers.some((p) => p.text().includes('keep ready\n')), 'the second script', 60000);
  h.assertEqual(ending.exitCode, undefined, 'the script with a reader is running');
  for (const peer of server.peers) if (peer.text().includes('keep ready\n')) peer.end();
  await h.withDeadline(ending.exited, 'the second script to exit', 60000);
  h.assertEqual(ending.exitCode, 0, `exit code (output: ${ending.output})`);
  await server.close();
});

h.test('destroy takes effect while more lines wait on the pipe; the script then exits by itself', async () => {
  const server = await h.PipeServer.start();
  const run = h.startNode('child.js', ['keep', server.address]);
  const peer = await server.connection(0);
  await peer.waitForText('keep ready\n');
  // In one write, and not awaited: once the reader has stopped, nothing may
  // take the rest. The pipe stays open.
  peer.socket.write('stop\n' + 'waiting line\n'.repeat(100000));
  await h.withDeadline(run.exited, 'the script to exit after destroy', 30000);
  h.assertEqual(run.exitCode, 0, `exit code (output: ${run.output})`);
  await server.close();
});

h.test('a message sent just before destroy is written whole before the script exits', async () => {
  const server = await h.PipeServer.start();
  const run = h.startNode('child.js', ['large', server.address]);
  await h.withDeadline(run.exited, 'the script to exit', 30000);
  h.assertEqual(run.exitCode, 0, `exit code (output: ${run.output})`);
  const peer = await server.connection(0);
  await peer.waitForClose();
  const expected = 'large ready\n' + 'z'.repeat(4 * 1024 * 1024) + '\n';
  h.assertEqual(peer.received.length, expected.length, 'bytes at the server');
  h.assert(peer.text() === expected, 'the bytes are the messages, in order');
  h.assert(!/wisp_js/.test(run.output), `nothing reported: ${run.output}`);
  await server.close();
});

h.test('a script that keeps a reader stays alive and answers', async () => {
  const server = await h.PipeServer.start();
  const run = h.startNode('child.js', ['keep', server.address]);
  const peer = await server.connection(0).catch((e) => {
    throw new Error(`${e.message} (child output: ${run.output})`);
  });
  // "ready" is sent at the end of the script: past it only the reader keeps
  // the event loop going.
  await peer.waitForText('keep ready\n');
  await peer.write('ping\n');
  await peer.waitForText('pong\n');
  h.assertEqual(run.exitCode, undefined, 'the script is still running');
  await peer.write('stop\n');
  await h.withDeadline(run.exited, 'the script to exit after destroy', 60000);
  h.assertEqual(run.exitCode, 0, `exit code (output: ${run.output})`);
  await server.close();
});

h.test('a send after the other end closed the pipe reports on standard error; JavaScript sees nothing', async () => {
  const server = await h.PipeServer.start();
  const run = h.startNode('child.js', ['keep', server.address]);
  const peer = await server.connection(0);
  await peer.waitForText('keep ready\n');
  await peer.write('closing\n');
  await peer.waitForText('late\n');
  peer.socket.destroy();
  await h.waitFor(() => /wisp_js: cannot send a message: .*\(os error \d+\)/.test(run.output), 'the failure line');
  h.assertEqual(run.exitCode, undefined, 'the script is still running');
  run.child.kill();
  await h.withDeadline(run.exited, 'the script to end');
  h.assert(!/returned|Error:|rejection/i.test(run.output.replace(/wisp_js: cannot send a message:.*/g, '')),
    `nothing reached JavaScript: ${run.output}`);
  await server.close();
});

// Only a worker thread loads the addon and uses it; then the worker ends.
// The addon's run time still runs its code, so it stays loaded: a line that
// then arrives on the worker's connection harms nothing, and the main thread
// that loads the addon afterwards finds the same process-wide state, whose
// connection is the worker's.
h.test('a worker that used the addon ends, by itself or terminated; the process lives on with the same state', async () => {
  const outcomes = await Promise.allSettled(['end', 'terminate'].map(async (mode) => {
    const server = await h.PipeServer.start();
    const run = h.startNode('worker.js', [mode, server.address]);
    try {
      const peer = await server.connection(0);
      await peer.waitForText('worker ready\n');
      await h.waitFor(() => run.output.includes('worker ended'), 'the worker to end');
      await peer.write('after the worker\n');
      if (mode === 'terminate') {
        // Its reader still ran: it reads the line and has nobody to hand it to.
        await h.waitFor(() => /wisp_js: the reader stops: cannot hand a line to JavaScript/.test(run.output),
          'the reader to stop');
      }
      run.child.stdin.write('load\n');
      await peer.waitForText('main\n', "the main thread's line on the worker's connection");
      await h.withDeadline(run.exited, 'the script to exit', 30000);
      h.assertEqual(run.exitCode, 0, 'exit code');
    } catch (e) {
      throw new Error(`${mode}: ${e.message} (script output: ${JSON.stringify(run.output)})`);
    } finally {
      await server.close();
    }
  }));
  const failures = outcomes.filter((o) => o.status === 'rejected').map((o) => o.reason.message);
  h.assert(failures.length === 0, failures.join('\n     '));
});
