'use strict';
// A script in which only a worker thread loads the addon, run in a node.exe
// of its own:
//   worker.js end ADDRESS        the worker connects, sends "worker ready",
//                                destroys and ends by itself
//   worker.js terminate ADDRESS  the worker connects and sends "worker
//                                ready"; then the main thread terminates it
// Once the worker has ended the main thread prints "worker ended"; at the
// next line on its standard input it loads the addon itself and sends "main"
// without a connect of its own.
const { Worker, isMainThread, parentPort, workerData } = require('worker_threads');
const { loadAddon } = require('./harness');

if (isMainThread) {
  const [mode, address] = process.argv.slice(2);
  const worker = new Worker(__filename, { workerData: { mode, address } });
  worker.once('message', () => worker.terminate());
  worker.once('exit', () => {
    console.log('worker ended');
    process.stdin.once('data', () => {
      process.stdin.destroy();
      loadAddon().send('main\n');
    });
  });
} else {
  const { mode, address } = workerData;
  const addon = loadAddon();
  addon.connect(address, () => {});
  addon.send('worker ready\n');
  if (mode === 'end') addon.destroy();
  else parentPort.postMessage('sent');
}
