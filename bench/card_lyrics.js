// The card reading long lyrics in Duktape, the ES5 engine that runs it in the
// view, on the event loop's thread: 1,000 and 8,000 timed lines, the best of
// a few runs each, and how much longer the longer one takes.
//   duk_run /dev/null bench/card_lyrics.js dockling/card/card.js
// The card's script defines its functions and then hands its page to Card,
// the framework's; by then parseLyric is defined, so Card runs the benchmark.

var RUNS = 5;

function twoDigits(n) {
  return (n < 10 ? "0" : "") + n;
}

// "[mm:ss.xx]" lines 2.5 s apart, in the text's order.
function lyricOf(lineCount) {
  var lines = [];
  for (var i = 0; i < lineCount; i++) {
    var ms = i * 2500;
    lines.push("[" + twoDigits(Math.floor(ms / 60000)) + ":" + twoDigits(Math.floor(ms / 1000) % 60) + "." +
      twoDigits(Math.floor(ms / 10) % 100) + "]line " + i);
  }
  return lines.join("\n");
}

// The fastest of RUNS readings, in milliseconds.
function readingMs(lineCount) {
  var text = lyricOf(lineCount);
  var best = Infinity;
  for (var run = 0; run < RUNS; run++) {
    var start = Date.now();
    var lines = parseLyric(text);
    best = Math.min(best, Date.now() - start);
    if (lines.length !== lineCount) throw new Error("read " + lines.length + " lines of " + lineCount);
  }
  return best;
}

function Card() {
  var short = readingMs(1000);
  var long = readingMs(8000);
  print("card: reading a lyric of 1,000 lines " + short + " ms, of 8,000 lines " + long + " ms");
  print("card: 8 times the lines take " + (long / Math.max(short, 1)).toFixed(1) + " times as long (goal: at most 12)");
}
