'use strict';
// A script for the event-loop tests, run in a node.exe of its own:
//   child.js destroy ADDRESS  connect, then destroy at once
//   child.js keep ADDRESS     connect and keep the reader: answers "ping" with
//                             "pong", destroys on "stop"
const { loadAddon } = require('./harness');

const [mode, address] = process.argv.slice(2);
const addon = loadAddon();
addon.connect(address, (line) => {
  if (line === 'ping\n') addon.send('pong\n');
  if (line === 'stop\n') addon.destroy();
});
addon.send(`${mode} ready\n`);
if (mode === 'destroy') addon.destroy();
