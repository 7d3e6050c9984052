'use strict';
// Runs the test files named on the command line, in that order, in this one
// process, and ends with "N passed, N failed".
const { runAll } = require('./harness');

runAll(process.argv.slice(2)).then(
  (code) => process.exit(code),
  (e) => {
    console.log(`runner failed: ${(e && e.stack) || e}`);
    console.log('0 passed, 1 failed');
    process.exit(1);
  },
);
