// Packs a page (markup, stylesheet, script) into one template block.
//   node pack.js MARKUP STYLESHEET SCRIPT OUTPUT
'use strict';

const fs = require('fs');
const path = require('path');
const { parseMarkup, compileRender } = require('./markup');
const { parseStylesheet } = require('./stylesheet');
const { writeTemplate } = require('./container');

// sources: { markup, stylesheet, script, name } (texts; name names the script)
function packPage(sources) {
  return writeTemplate({
    stylesheet: parseStylesheet(sources.stylesheet),
    script: {
      name: sources.name,
      source: `(function (Card, console, NativeModules) {\n${sources.script}\n})`,
    },
    render: compileRender(parseMarkup(sources.markup)),
  });
}

function packFiles(markup, stylesheet, script) {
  const read = (file) => fs.readFileSync(file, 'utf8');
  return packPage({
    markup: read(markup), stylesheet: read(stylesheet), script: read(script), name: path.basename(script),
  });
}

if (require.main === module) {
  const args = process.argv.slice(2);
  if (args.length !== 4) {
    process.stderr.write('usage: node pack.js MARKUP STYLESHEET SCRIPT OUTPUT\n');
    process.exit(2);
  }
  try {
    fs.writeFileSync(args[3], packFiles(args[0], args[1], args[2]));
  } catch (e) {
    process.stderr.write(`pack: ${e.message}\n`);
    process.exit(1);
  }
}

module.exports = { packPage, packFiles };
