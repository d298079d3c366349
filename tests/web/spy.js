// Put into every test page before its own script: records the page's tones (and the audio
// context that plays them), the frames it draws (with whether a laser beam is on the
// screen) and the keys pressed (with whether the page took them), and reads the canvas back
// as cells. The page itself knows nothing of it.
(() => {
  const record = { context: null, oscillators: [], frames: [], keys: [] };
  window.__spy = record;

  const Context = window.AudioContext;
  const createOscillator = Context.prototype.createOscillator;
  Context.prototype.createOscillator = function () {
    record.context = this;
    const oscillator = createOscillator.call(this);
    // start and stop in the context's seconds; with the page's time of the start call and
    // the context's time and state then, to tell when the tone really starts.
    const entry = {
      type: null, frequency: null, start: null, stop: null,
      startCalled: null, contextTime: null, contextState: null,
    };
    record.oscillators.push(entry);
    const start = oscillator.start;
    const stop = oscillator.stop;
    oscillator.start = function (when) {
      entry.startCalled = performance.now();
      entry.contextTime = this.context.currentTime;
      entry.contextState = this.context.state;
      entry.type = oscillator.type;
      entry.frequency = oscillator.frequency.value;
      entry.start = when ?? this.context.currentTime;
      return start.apply(this, arguments);
    };
    oscillator.stop = function (when) {
      entry.stop = when ?? this.context.currentTime;
      return stop.apply(this, arguments);
    };
    return oscillator;
  };

  const kWidth = 720;
  const kRed = [0xaa, 0x00, 0x00];
  // The beam's cells have a red background; their ninth pixel column is background.
  // The column of the beam, or 0 when there is none.
  function beamColumn(data) {
    for (let row = 2; row <= 19; ++row) {
      for (let column = 3; column <= 78; ++column) {
        const i = (((row - 1) * 16) * kWidth + (column - 1) * 9 + 8) * 4;
        if (data[i] === kRed[0] && data[i + 1] === kRed[1] && data[i + 2] === kRed[2]) {
          return column;
        }
      }
    }
    return 0;
  }
  // The cells of the picture that differ from the last frame's, while record.countCells
  // is set (a look at every pixel: tests of timing leave it off).
  let last = null;
  function changedCells(data) {
    let count = 0;
    for (let row = 0; row < 25; ++row) {
      for (let column = 0; column < 80; ++column) {
        let differs = false;
        for (let y = row * 16; y < row * 16 + 16 && !differs; ++y) {
          const from = (y * kWidth + column * 9) * 4;
          for (let i = from; i < from + 36; ++i) {
            if (data[i] !== last[i]) { differs = true; break; }
          }
        }
        if (differs) ++count;
      }
    }
    return count;
  }
  // The calls of one task are one frame: the page draws a frame as a box per run of cells.
  let frame = null;
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, x = 0, y = 0,
                                                              width = image.width, height = image.height) {
    if (!frame) {
      frame = { time: performance.now(), beamColumn: beamColumn(image.data), pixels: 0, cells: null };
      if (record.countCells) {
        if (last) frame.cells = changedCells(image.data);
        last = Uint8Array.from(image.data);
      }
      record.frames.push(frame);
      queueMicrotask(() => { frame = null; });
    }
    frame.pixels += width * height;
    return putImageData.apply(this, arguments);
  };
  window.addEventListener("keydown", (event) => {
    const entry = { key: event.key, time: performance.now(), prevented: null };
    record.keys.push(entry);
    // Whether the page kept the browser from acting on it, once every handler has run.
    setTimeout(() => { entry.prevented = event.defaultPrevented; });
  }, true);

  function canvasData() {
    return document.getElementById("screen").getContext("2d").getImageData(0, 0, kWidth, 400).data;
  }
  // The columns (1-based) of the cells of text row `row` that show colour `rgb` anywhere.
  function columnsShowing(row, rgb, data = canvasData()) {
    const r = rgb >> 16, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    const columns = [];
    for (let column = 1; column <= 80; ++column) {
      search: for (let y = (row - 1) * 16; y < row * 16; ++y) {
        for (let x = (column - 1) * 9; x < column * 9; ++x) {
          const i = (y * kWidth + x) * 4;
          if (data[i] === r && data[i + 1] === g && data[i + 2] === b) {
            columns.push(column);
            break search;
          }
        }
      }
    }
    return columns;
  }
  // The pixels of a rectangle of cells, as one text, to tell whether they changed.
  function cellsText(top, bottom, left, right, data = canvasData()) {
    const parts = [];
    for (let y = (top - 1) * 16; y < bottom * 16; ++y) {
      parts.push(Array.from(data.subarray((y * kWidth + (left - 1) * 9) * 4,
                                          (y * kWidth + right * 9) * 4)).join(","));
    }
    return parts.join(";");
  }
  function equalsAny(expected, area = null, data = canvasData()) {
    return expected.some((picture) => {
      for (let y = 0; y < 400; ++y) {
        if (area && (y < area.top || y >= area.bottom)) continue;
        const from = area ? area.left : 0, to = area ? area.right : kWidth;
        for (let i = (y * kWidth + from) * 4; i < (y * kWidth + to) * 4; ++i) {
          if (data[i] !== picture[i]) return false;
        }
      }
      return true;
    });
  }
  window.__canvas = { data: canvasData, columnsShowing, cellsText, equalsAny };
})();
