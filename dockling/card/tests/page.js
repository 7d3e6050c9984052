// Opens a packed page in a fresh copy of the page runtime, as the view does:
// the runtime's files in one new global scope, the native module "Host"
// recording what the page sends, the console and the renders recorded.
'use strict';

const fs = require('fs');
const path = require('path');
const vm = require('vm');

const RUNTIME_DIR = path.join(__dirname, '..', '..', '..', 'stand-ins', 'tamsel-wrapper', 'runtime');
const RUNTIME_FILES = ['template.js', 'style.js', 'page.js'];

// The runtime in a new global scope; returns its Tamsel object.
function newRuntime() {
  const context = vm.createContext({});
  for (const file of RUNTIME_FILES) {
    const full = path.join(RUNTIME_DIR, file);
    vm.runInContext(fs.readFileSync(full, 'utf8'), context, { filename: full });
  }
  return context.Tamsel;
}

// A copy made of this realm's objects (NaN kept, unlike a JSON round trip),
// so that deepStrictEqual compares values and not realms.
function plain(value) {
  if (Array.isArray(value)) return Array.from(value, plain);
  if (value && typeof value === 'object') {
    const copy = {};
    for (const key of Object.keys(value)) copy[key] = plain(value[key]);
    return copy;
  }
  return value;
}

function elements(root) {
  const all = [];
  const walk = (e) => { all.push(e); e.children.forEach(walk); };
  walk(root);
  return all;
}

function openPage(block) {
  const runtime = newRuntime();
  const requests = [];
  const logs = [];
  const renders = [];
  runtime.registerModule('Host', ['request'], (module, method, args) => {
    requests.push(args.length === 1 ? args[0] : plain(args));
    return 0;
  });
  runtime.onConsole((line) => logs.push(line));
  runtime.onRender((tree) => renders.push(plain(tree)));
  runtime.load(block);

  const page = {
    runtime, requests, logs, renders,
    emit: (payload) => runtime.emit('host_message', JSON.stringify([payload])),
    tree: () => plain(runtime.tree()),
    data: () => plain(runtime.data()),
    elements: () => elements(page.tree()),
    find: (test) => page.elements().find(test),
    withClass: (name) => page.find((e) => e.classes.includes(name)),
    control: (tag) => page.find((e) => e.dataset.tag === tag),
    mouse: (type, id, button) => runtime.mouse(type, id, button),
    hover: (id) => runtime.hover(id),
    // Clears what was recorded so far.
    forget: () => { requests.length = 0; logs.length = 0; renders.length = 0; },
  };
  return page;
}

module.exports = { newRuntime, openPage, plain, elements };
