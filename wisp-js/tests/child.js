'use strict';
// A script for the event-loop tests, run in a node.exe of its own:
//   child.js destroy ADDRESS  connect, then destroy at once
//   child.js large ADDRESS    connect, send a line of 4 MiB, then destroy at once
//   child.js keep ADDRESS     connect and keep the reader: answers "ping" with
//                             "pong", destroys on "stop"; on "closing" sends
//                             "late" every 50 ms, for the other end to close
const { loadAddon } = require('./harness');

const [mode, address] = process.argv.slice(2);
const addon = loadAddon();
addon.connect(address, (line) => {
  if (line === 'ping\n') addon.send('pong\n');
  if (line === 'stop\n') addon.destroy();
  if (line === 'closing\n') {
    setInterval(() => {
      const result = addon.send('late\n');
      if (result !== undefined) console.log(`send returned ${result}`);
    }, 50);
  }
});
addon.send(`${mode} ready\n`);
if (mode === 'large') addon.send('z'.repeat(4 * 1024 * 1024) + '\n');
if (mode === 'destroy' || mode === 'large') addon.destroy();
