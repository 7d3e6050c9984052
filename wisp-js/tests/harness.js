'use strict';
// The JavaScript tests' small framework and fixtures: tests run one after
// another in one node.exe process, which loads the addon once. Deadlines are
// generous: Wine on a loaded two-core machine is slow.

const net = require('net');
const path = require('path');
const crypto = require('crypto');
const { spawn } = require('child_process');

const DEADLINE_MS = 20000;
const tests = [];
// Every process a test starts; the runner ends those still running.
const children = [];
let loadingFile = '';

// Starts a process and keeps it for the runner. `ended` settles on its
// 'close': the process has ended and its piped output has all been read.
function startChild(file, args, stdio) {
  const child = spawn(file, args, { stdio });
  child.closed = false;
  child.ended = new Promise((resolve) =>
    child.once('close', (code) => {
      child.closed = true;
      resolve(code);
    }),
  );
  children.push(child);
  return child;
}

function test(name, fn) {
  tests.push({ name, fn, file: loadingFile });
}

// A path of the build machine ("/work/...") as Wine sees it.
function windowsPath(p) {
  return /^[A-Za-z]:/.test(p) ? p : 'Z:' + p.replace(/\//g, '\\');
}

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`environment variable ${name} is not set`);
  return windowsPath(value);
}

let addon;
function loadAddon() {
  if (!addon) addon = require(required('WISP_JS_ADDON'));
  return addon;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitFor(condition, what, ms = DEADLINE_MS) {
  const end = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(10);
  }
}

function withDeadline(promise, what, ms = DEADLINE_MS) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

function assert(condition, message) {
  if (!condition) throw new Error(`assertion failed: ${message}`);
}

function assertEqual(actual, expected, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: expected ${e}, got ${a}`);
}

// Throws unless fn() throws an instance of `type` whose message matches.
function assertThrows(fn, type, pattern, what) {
  try {
    fn();
  } catch (e) {
    assert(e instanceof type, `${what}: expected ${type.name}, got ${e && e.constructor && e.constructor.name}: ${e}`);
    assert(pattern.test(e.message), `${what}: message ${JSON.stringify(e.message)} does not match ${pattern}`);
    return e;
  }
  throw new Error(`${what}: did not throw`);
}

// An onLine callback that keeps what it receives.
function collector() {
  const lines = [];
  const onLine = (line) => {
    lines.push(line);
  };
  onLine.lines = lines;
  return onLine;
}

// The bytes that one end of a pipe has received so far.
class Peer {
  constructor(socket) {
    this.socket = socket;
    this.received = Buffer.alloc(0);
    this.closed = false;
    socket.on('data', (chunk) => {
      this.received = Buffer.concat([this.received, chunk]);
    });
    socket.on('close', () => {
      this.closed = true;
    });
    socket.on('error', () => {});
  }
  text() {
    return this.received.toString('utf8');
  }
  lines() {
    return this.text().split(/(?<=\n)/).filter((l) => l.endsWith('\n'));
  }
  write(data) {
    return new Promise((resolve, reject) => this.socket.write(data, (e) => (e ? reject(e) : resolve())));
  }
  end() {
    this.socket.end();
  }
  waitForText(text, what = JSON.stringify(text)) {
    return waitFor(() => this.text().includes(text), what);
  }
  waitForClose(what = 'the connection to close') {
    return waitFor(() => this.closed, what);
  }
}

function uniquePipeName(kind) {
  return `\\\\.\\pipe\\wisp-js-test-${kind}-${crypto.randomBytes(8).toString('hex')}`;
}

// A named pipe served by this node process, whose test controls every byte
// that the addon reads.
class PipeServer {
  static async start() {
    const server = new PipeServer();
    server.address = uniquePipeName('server');
    server.peers = [];
    server.server = net.createServer((socket) => server.peers.push(new Peer(socket)));
    await new Promise((resolve, reject) => {
      server.server.once('error', reject);
      server.server.listen(server.address, resolve);
    });
    return server;
  }
  async connection(index) {
    await waitFor(() => this.peers.length > index, `connection ${index} to the test pipe`);
    return this.peers[index];
  }
  close() {
    for (const peer of this.peers) peer.socket.destroy();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }
}

// A plain bus client over node's own pipe client, standing for another
// client of the hub.
async function connectLineClient(address) {
  const socket = net.connect(address);
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('error', reject);
  });
  return new Peer(socket);
}

// The hub, started by the stand-in host application loading the hub plug-in.
class Hub {
  static async start() {
    const hub = new Hub();
    hub.output = '';
    hub.child = startChild(required('HOXHOST_EXE'), [], ['pipe', 'pipe', 'inherit']);
    hub.child.stdout.on('data', (chunk) => {
      hub.output += chunk.toString('utf8');
    });
    hub.replies = 0;
    await hub.reply('hoxhost ready');
    await hub.command(`load hub ${required('WISP_HUB_PLUGIN')}`);
    await hub.command('init hub');
    const value = await hub.command('get wisp_addr');
    const match = /^value (.*)$/.exec(value);
    assert(match, `hoxhost published no address: ${value}`);
    hub.address = match[1];
    return hub;
  }
  // The text of the next reply line "hoxhost: ok ..."; an error reply fails.
  async reply(what) {
    const index = this.replies++;
    let found;
    await waitFor(() => {
      const replies = this.output.split('\n').filter((l) => /^hoxhost: (ok|error)\b/.test(l.replace(/\r$/, '')));
      found = replies[index];
      return found !== undefined;
    }, what);
    found = found.replace(/\r$/, '');
    if (found.startsWith('hoxhost: error')) throw new Error(`${what}: ${found}`);
    return found.slice('hoxhost: ok '.length);
  }
  command(line) {
    this.child.stdin.write(line + '\n');
    return this.reply(line);
  }
  async stop() {
    this.child.stdin.end('stop\n');
    await withDeadline(this.child.ended, 'hoxhost to stop').catch(() => {
      this.child.kill();
      return withDeadline(this.child.ended, 'hoxhost to end once killed');
    });
  }
}

// A pipe of our own on which no instance listens (busy_pipe_server): the
// next instance comes `delayMs` after "busy", or never when it is null.
class BusyPipe {
  static async start(delayMs) {
    const pipe = new BusyPipe();
    pipe.address = uniquePipeName('busy');
    pipe.output = '';
    const args = delayMs === null ? [pipe.address] : [pipe.address, String(delayMs)];
    pipe.child = startChild(required('BUSY_PIPE_EXE'), args, ['ignore', 'pipe', 'inherit']);
    pipe.child.stdout.on('data', (chunk) => {
      pipe.output += chunk.toString('utf8');
    });
    await waitFor(() => pipe.output.includes('busy\n'), 'the busy pipe');
    return pipe;
  }
  // Waits until `line` has arrived at the next instance.
  waitForLine(line) {
    return waitFor(() => this.output.includes(`line: ${line}`), `${JSON.stringify(line)} at the pipe`);
  }
  stop() {
    this.child.kill();
    return withDeadline(this.child.ended, 'busy_pipe_server to end');
  }
}

// A node.exe child running `script` with `args`; its output is kept, and
// its standard input is `child.stdin`. `exited` settles once the script has
// ended and `output` holds all it wrote; until then `exitCode` is undefined.
function startNode(script, args) {
  const child = startChild(process.execPath, [path.join(__dirname, script), ...args], ['pipe', 'pipe', 'pipe']);
  const run = { child, output: '', exitCode: undefined };
  child.stdout.on('data', (c) => (run.output += c));
  child.stderr.on('data', (c) => (run.output += c));
  run.exited = child.ended.then((code) => (run.exitCode = code));
  return run;
}

async function runAll(files) {
  for (const file of files) {
    loadingFile = path.basename(file);
    require(path.resolve(file));
  }
  let passed = 0;
  let failed = 0;
  for (const t of tests) {
    const started = Date.now();
    try {
      await withDeadline(Promise.resolve().then(t.fn), `test "${t.name}"`, 60000);
      passed++;
      console.log(`ok   ${t.file}: ${t.name} (${Date.now() - started} ms)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${t.file}: ${t.name}\n     ${(e && e.stack) || e}`);
    }
  }
  // Whatever the tests left running ends before this process does, so that
  // nothing writes to this run's log after it.
  for (const child of children) {
    if (!child.closed) child.kill();
    try {
      await withDeadline(child.ended, `${path.basename(child.spawnfile)} to end`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${e.message}`);
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

// The prefix of every internal failure that the addon throws.
const INTERNAL_ERROR = /^An internal error occurred in wisp_js: /;

// A pipe served by this process, with the addon connected to it.
async function connectedToPipeServer(addon, onLine = collector()) {
  const server = await PipeServer.start();
  addon.connect(server.address, onLine);
  const peer = await server.connection(0);
  return { server, onLine, peer };
}

// Calls destroy() until it throws, which it does once the reader has ended;
// returns the internal failure it threw.
async function destroyUntilReaderEnded(addon) {
  let error;
  await waitFor(() => {
    try {
      addon.destroy();
      return false;
    } catch (e) {
      error = e;
      return true;
    }
  }, 'the reader to end');
  assert(!(error instanceof TypeError) && INTERNAL_ERROR.test(error.message),
    `destroy error ${JSON.stringify(error.message)}`);
  return error;
}

module.exports = {
  test,
  loadAddon,
  waitFor,
  withDeadline,
  assert,
  assertEqual,
  assertThrows,
  collector,
  PipeServer,
  BusyPipe,
  Hub,
  connectLineClient,
  startNode,
  runAll,
  INTERNAL_ERROR,
  connectedToPipeServer,
  destroyUntilReaderEnded,
  windowsPath,
};
