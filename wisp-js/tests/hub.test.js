'use strict';
// The addon as the host application's JavaScript side uses it: a client of
// the real hub, which the stand-in host application starts by loading the
// hub plug-in, next to a second client of the bus.
const h = require('./harness');

const addon = h.loadAddon();

// Parses a received message line; the hub writes one message per line.
function message(line) {
  h.assert(line.endsWith('\n'), `line ends with a line feed: ${JSON.stringify(line)}`);
  return JSON.parse(line);
}

h.test('the JavaScript side registers LyricWidgetMain, receives a request from a second client and answers it', async () => {
  const hub = await h.Hub.start();
  try {
    const onLine = h.collector();
    addon.connect(hub.address, onLine);
    addon.send('{"RegisterPort":{"name":"LyricWidgetMain"}}\n');

    // The second client stands where the widget would: it asks the host
    // application's port and waits for the answer.
    const widget = await h.connectLineClient(hub.address);
    await widget.write('{"Request":{"from_client":0,"port":"LyricWidgetMain","request_id":7,"payload":"{\\"action\\":\\"toggle_play\\"}"}}\n');

    await h.waitFor(() => onLine.lines.length === 1, 'the request at LyricWidgetMain');
    const { Request: request } = message(onLine.lines[0]);
    h.assert(request, `a Request arrived: ${onLine.lines[0]}`);
    h.assertEqual(request.port, 'LyricWidgetMain', 'port');
    h.assertEqual(request.request_id, 7, 'request_id');
    h.assertEqual(JSON.parse(request.payload), { action: 'toggle_play' }, 'payload');
    h.assert(Number.isInteger(request.from_client) && request.from_client > 0, 'the hub set from_client');

    const answer = JSON.stringify({
      Response: { to_client: request.from_client, port: request.port, request_id: request.request_id, result: null },
    });
    addon.send(answer + '\n');
    await widget.waitForText('\n', 'the answer at the second client');
    h.assertEqual(widget.text(), answer + '\n', 'the answer as the second client received it');
    addon.destroy();
  } finally {
    await hub.stop();
  }
});

h.test('lines through the hub arrive whole: a long request, and a reply byte for byte with its "\\r\\n"', async () => {
  const hub = await h.Hub.start();
  try {
    const onLine = h.collector();
    addon.connect(hub.address, onLine);
    addon.send('{"RegisterPort":{"name":"LyricWidgetMain"}}\n');
    const other = await h.connectLineClient(hub.address);
    await other.write('{"RegisterPort":{"name":"Other"}}\n');

    // A request longer than the 8192-byte read buffer, with characters of
    // several bytes across its boundaries.
    const lyrics = '\u6b4c\u8bcd '.repeat(3000);
    await other.write(JSON.stringify({
      Request: { from_client: 0, port: 'LyricWidgetMain', request_id: 1, payload: { action: 'update_lyrics', lyrics } },
    }) + '\n');
    await h.waitFor(() => onLine.lines.length === 1, 'the long request');
    h.assert(onLine.lines[0].length > 8192, 'the line is longer than the read buffer');
    h.assertEqual(message(onLine.lines[0]).Request.payload.lyrics, lyrics, 'payload of the long request');

    // Our request to the other client tells it our client number.
    addon.send('{"Request":{"from_client":0,"port":"Other","request_id":2,"payload":null}}\n');
    await other.waitForText('"request_id":2', 'our request at the other client');
    const ours = message(other.lines().find((l) => l.includes('"request_id":2'))).Request;
    // The hub forwards replies as received: spaces, field order and "\r\n" stay.
    const reply = `{ "Response" : { "request_id": 2, "port": "Other", "to_client": ${ours.from_client}, "result": [1, 2] } }\r\n`;
    await other.write(reply);
    await h.waitFor(() => onLine.lines.length === 2, 'the reply');
    h.assert(onLine.lines[1] === reply, `reply unchanged: ${JSON.stringify(onLine.lines[1])}`);
    addon.destroy();
  } finally {
    await hub.stop();
  }
});
