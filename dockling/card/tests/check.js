// A small test runner for plain node scripts: named cases, tables of cases,
// and the closing line "N passed, N failed" (exit status 1 on any failure).
'use strict';

const assert = require('assert');

let passed = 0;
let failed = 0;

function test(name, body) {
  try {
    body();
    passed++;
    console.log(`ok - ${name}`);
  } catch (e) {
    failed++;
    console.log(`FAIL - ${name}\n${String(e.stack || e).replace(/^/gm, '    ')}`);
  }
}

// One test per row; a row's name is its "name" member or its JSON text.
function table(name, rows, body) {
  for (const row of rows) test(`${name}: ${row.name || JSON.stringify(row)}`, () => body(row));
}

function finish() {
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed > 0 || passed === 0 ? 1 : 0;
}

module.exports = { test, table, finish, equal: assert.deepStrictEqual, ok: assert.ok, throws: assert.throws };
