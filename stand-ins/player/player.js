'use strict';
// The player side: the host application's JavaScript part, as the whole-system
// scenario and the demo run it. It loads the addon, joins the bus as
// "LyricWidgetMain", answers every request of the widget, and, once the card
// says it is ready, turns the widget on and gives it a track to show.
//
// Environment: WISP_JS_ADDON (the addon's path), WISP_ADDR (the hub address).
// Standard output, one line each:
//   "bus: ..."        the conversation, in words (what the demo prints)
//   "heard ACTION"    every action the widget asked for, in order
//   "player: ..."     how the player itself is doing; it ends with
//                     "player: done" or "player: gave up: WHY"

const DEADLINE_MS = 120000;

// The track; the progress (6 s) selects the second timed line, which ends in
// "\r\n" and is not ASCII.
const TRACK = { trackId: 7, title: 'Rain Song', artist: 'The Stand-ins' };
const LYRIC = [
  '[00:01.00]Rain falls on the quiet town',
  '[00:04.00]Ça va, всё хорошо\r',
  '[00:09.00]And the river carries it away',
].join('\n');
const PROGRESS_MS = 6000;

function say(line) {
  process.stdout.write(line + '\n');
}

function giveUp(why) {
  say(`player: gave up: ${why}`);
  process.exit(1);
}

const deadline = setTimeout(() => giveUp('the scenario took too long'), DEADLINE_MS);

function required(name) {
  const value = process.env[name];
  if (!value) giveUp(`environment variable ${name} is not set`);
  return value;
}

const addon = require(required('WISP_JS_ADDON'));
const address = required('WISP_ADDR');

// Requests this side has sent, by number, waiting for their replies.
const pending = new Map();
let nextRequestId = 1;
let finished = false;

function send(message) {
  addon.send(JSON.stringify(message) + '\n');
}

function describe(value) {
  return value === undefined ? '' : JSON.stringify(value);
}

// A request to the widget; resolves with the reply's result, rejects with
// its error message.
function ask(payload) {
  const id = nextRequestId++;
  const { action, ...rest } = payload;
  say(`bus: player asks widget (#${id}): ${action} ${describe(rest)}`);
  send({ Request: { from_client: 0, port: 'LyricWidgetProgram', request_id: id, payload } });
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

// One at a time: the widget answers each request in a task of its own, so
// two requests in flight may reach the card in either order, and the card
// needs the track before its lyric.
async function feedTrack() {
  await ask({ action: 'update_settings', enabled: true, showMode: 'both', theme: 'light' });
  await ask({ action: 'update_track', ...TRACK });
  await ask({ action: 'update_lyric', trackId: TRACK.trackId, lyric: LYRIC });
  await ask({ action: 'update_progress', trackId: TRACK.trackId, progress: PROGRESS_MS });
  await ask({ action: 'update_state', mutate: { canPrevious: true, canNext: true, canPlay: true, isPlaying: true } });
  say('player: track given');
}

// The card asks with a JSON text, the context menu with an object.
function actionOf(payload) {
  const request = typeof payload === 'string' ? JSON.parse(payload) : payload;
  return { action: request.action, rest: (({ action, ...rest }) => rest)(request) };
}

function answerWidget(request) {
  const { action, rest } = actionOf(request.payload);
  const extra = Object.keys(rest).length ? ' ' + describe(rest) : '';
  say(`bus: widget (client ${request.from_client}) asks player (#${request.request_id}): ${action}${extra}`);
  say(`heard ${action}`);
  send({ Response: { to_client: request.from_client, port: request.port, request_id: request.request_id, result: null } });
  say(`bus: player answers widget's #${request.request_id}: null`);
  if (action === 'ready') feedTrack().catch((error) => giveUp(`the widget refused the track: ${error.message}`));
  if (action === 'hide_widget') finish();
}

function settle(reply, failed) {
  const waiting = pending.get(reply.request_id);
  if (!waiting) return;
  pending.delete(reply.request_id);
  if (failed) {
    say(`bus: widget fails player's #${reply.request_id}: ${reply.message}`);
    waiting.reject(new Error(reply.message));
  } else {
    say(`bus: widget answers player's #${reply.request_id}: ${describe(reply.result)}`);
    waiting.resolve(reply.result);
  }
  if (finished) finish();
}

function onLine(line) {
  let message;
  try {
    message = JSON.parse(line);
  } catch (error) {
    giveUp(`a line that is not JSON: ${JSON.stringify(line)}`);
  }
  if (message.Request) answerWidget(message.Request);
  else if (message.Response) settle(message.Response, false);
  else if (message.ResponseError) settle(message.ResponseError, true);
}

// Ends once nothing is waiting for a reply: the addon stops delivering, and
// with nothing else to do node.exe exits.
function finish() {
  finished = true;
  if (pending.size > 0) return;
  addon.destroy();
  clearTimeout(deadline);
  say('player: done');
}

// The hub's pipe exists once its address is published: one attempt.
function connect() {
  try {
    addon.connect(address, onLine);
  } catch (error) {
    giveUp(`cannot connect to ${address}: ${error.message}`);
  }
  send({ RegisterPort: { name: 'LyricWidgetMain' } });
  say('player: registered LyricWidgetMain');
}

connect();
