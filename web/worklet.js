// The page's audio output: an AudioWorklet that runs the program itself.
// The page compiles plinkat.wasm once and hands the module, the edition and
// its resource pack over at the first gesture; this scope instantiates a
// second instance of the program with a loader of its own (no fetch, no
// DOM, no timers here) and starts the same edition from the same state the
// page's instance drew before any gesture. Each call of `process` renders
// the block it plays from the mixer (the song's ticks fire inside it on the
// virtual clock, at exact output frames), so stream frame 0 is the context
// frame of the first block and nothing can arrive late. After each block
// the newest picture, with the output frame of the tick that drew it, and
// any new title, menus or message box are posted to the page, which shows
// the picture when that frame is heard. Commands come from the page.
//
// The render path allocates nothing per block: the mix lands in one buffer
// of the program, and pictures travel in a fixed set of buffers the page
// gives back once shown. With no buffer free the picture stays in the
// window model, to be taken later with whatever changed meanwhile.
//
// With processorOptions.tap the bytes it plays are kept (at most `tap`
// frames), and a message {tapFrom, frames} is answered with those frames of
// the stream once they have been played: the browser tests compare them
// with the tool's render.

const kPictureBytes = 320 * 240 * 4;   // the RGBA client area
// Pictures the page may hold for their sound (32) and some on their way.
const kPictureBuffers = 36;
// Blocks between reports of the frames rendered, when no picture reported them.
const kReportBlocks = 32;

const now = globalThis.performance ? () => performance.now() : () => Date.now();

// The program's WebAssembly instance, with the few services its C library
// asks of the host: the heap's growth, the clocks, and standard output and
// error (handed to `write` as bytes, one line at a time); there are no
// files and no environment. The build gives imports and exports short
// names that only its own loader knows: the page reads them from it and
// passes them on (`names`: the imports' and exports' own names by short name).
class Program {
  constructor(module, names, write) {
    this.lines = [[], [], []];
    const services = {
      cxa_allocate_exception: (size) => this.x.malloc(size + 16) + 16,
      cxa_throw: () => { throw new Error('plinkat: a C++ exception'); },
      abort: () => { throw new Error('plinkat: aborted'); },
      syscall_open: () => -44,          // ENOENT: there are no files
      syscall_faccessat: () => -44,
      syscall_fcntl64: () => 0,
      syscall_ioctl: () => 0,
      fd_read: () => 8,                 // EBADF
      fd_close: () => 0,
      fd_seek: () => 70,                // ESPIPE: standard output is no file
      fd_write: (fd, iov, count, written) => this.fdWrite(fd, iov, count, written, write),
      environ_sizes_get: (count, size) => { this.words()[count >> 2] = 0; this.words()[size >> 2] = 0; return 0; },
      environ_get: () => 0,
      clock_gettime: (clock, tp) => this.clockGettime(clock, tp),
      emscripten_get_now: () => now(),
      emscripten_memcpy_big: (to, from, n) => { this.heap().copyWithin(to, from, from + n); },
      emscripten_resize_heap: (size) => this.grow(size >>> 0),
    };
    const imports = {};
    for (const {module: from, name, kind} of WebAssembly.Module.imports(module)) {
      if (kind !== 'function') throw new Error(`plinkat.wasm imports ${from}.${name}, a ${kind}`);
      const own = (names.imports[from] || {})[name];
      imports[from] = imports[from] || {};
      imports[from][name] = services[own] ||
        (() => { throw new Error(`plinkat.wasm called ${own || from + '.' + name}, which the worklet does not offer`); });
    }
    const exports = new WebAssembly.Instance(module, imports).exports;
    this.x = {};
    for (const [own, short] of Object.entries(names.exports)) this.x[own] = exports[short];
    this.memory = this.x.memory;
    this.view = new Uint8Array(this.memory.buffer);
    this.x.wasm_call_ctors();
  }

  words() { return new Int32Array(this.memory.buffer); }

  clockGettime(clock, tp) {
    let ms;
    if (clock === 0) ms = Date.now();
    else if (clock === 1 || clock === 4) ms = now();
    else return 28;   // EINVAL
    const words = this.words();
    words[tp >> 2] = ms / 1e3 | 0;
    words[(tp >> 2) + 1] = ms % 1e3 * 1e6 | 0;
    return 0;
  }

  // The heap's bytes; a new view only after the memory grew.
  heap() {
    if (this.view.buffer !== this.memory.buffer) this.view = new Uint8Array(this.memory.buffer);
    return this.view;
  }

  grow(size) {
    const have = this.memory.buffer.byteLength;
    if (size <= have) return 1;
    try {
      this.memory.grow(Math.ceil((size - have) / 65536));
      return 1;
    } catch {
      return 0;
    }
  }

  fdWrite(fd, iov, count, written, write) {
    const heap = this.heap();
    const words = this.words();
    let total = 0;
    for (let i = 0; i < count; ++i) {
      const at = words[(iov >> 2) + 2 * i] >>> 0, n = words[(iov >> 2) + 2 * i + 1] >>> 0;
      const line = this.lines[fd === 2 ? 2 : 1];
      for (let j = 0; j < n; ++j) {
        const b = heap[at + j];
        if (b === 10) {
          write(fd, Uint8Array.from(line));
          line.length = 0;
        } else {
          line.push(b);
        }
      }
      total += n;
    }
    this.words()[written >> 2] = total;
    return 0;
  }

  // A copy of the NUL-terminated bytes at `ptr` (UTF-8: the page decodes them).
  cString(ptr) {
    const heap = this.heap();
    let end = ptr;
    while (heap[end]) ++end;
    return heap.slice(ptr, end);
  }
}

class PlinkatOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions;
    this.free = [];
    this.port.onmessage = (e) => this.receive(e.data);
    this.startFrame = -1;              // the context frame of stream frame 0
    this.rendered = 0;                 // stream frames rendered and played
    this.sinceReport = 0;              // blocks since the rendered frames were last reported
    this.ended = false;
    this.tapLimit = o.tap || 0;
    this.tapped = 0;                   // frames kept
    this.tapWanted = null;
    this.program = null;
    try {
      this.program = this.start(o);
    } catch (err) {
      this.port.postMessage({error: `the sound's program could not start: ${err.message}`});
    }
    if (!this.program) return;
    this.tap = this.tapLimit ? new Uint8Array(this.tapLimit * this.blockAlign) : null;
    this.free = Array.from({length: kPictureBuffers}, () => new ArrayBuffer(kPictureBytes));
    this.port.postMessage({started: true});
    this.afterRun();
  }

  // A second instance of the program, started as the page's was.
  start(o) {
    const program = new Program(o.module, o.names, (fd, bytes) => this.port.postMessage({log: bytes, error: fd === 2}));
    const x = program.x;
    const pack = new Uint8Array(o.pack);
    const at = x.malloc(pack.length), name = x.malloc(o.edition.length + 1);
    if (!at || !name) throw new Error('no memory for the resource pack');
    const heap = program.heap();   // after the allocations, which may grow the memory
    heap.set(pack, at);
    for (let i = 0; i < o.edition.length; ++i) heap[name + i] = o.edition.charCodeAt(i);   // the page let only ASCII through
    heap[name + o.edition.length] = 0;
    const started = x.plinkat_start(name, at, pack.length, 1);
    x.free(at);
    x.free(name);
    if (!started) {
      this.port.postMessage({error: `edition ${o.edition} did not start in the audio worklet`});
      return null;
    }
    if (!o.active) x.plinkat_active(0);
    this.channels = x.plinkat_output_channels();
    this.bits = x.plinkat_output_bits();
    this.blockAlign = this.channels * this.bits / 8;
    return program;
  }

  receive(m) {
    if (!this.program || this.ended) return;
    const x = this.program.x;
    if (m.command !== undefined) {
      this.port.postMessage({commandAt: this.rendered});
      x.plinkat_command(m.command);
      this.afterRun();
    } else if (m.active !== undefined) {
      x.plinkat_active(m.active ? 1 : 0);
      this.afterRun();
    } else if (m.dismiss) {
      x.plinkat_dismiss_box();
      this.afterRun();
    } else if (m.give) {
      this.free.push(...m.give);
    } else if (m.tapFrom !== undefined) {
      this.tapWanted = m;
      this.answerTap();
    } else if (m.bench) {
      this.bench(m.bench);
    }
  }

  // Renders `seconds` of sound flat out (the measuring tool's figure; the
  // stream jumps ahead by them).
  bench(seconds) {
    const frames = Math.round(seconds * this.program.x.plinkat_output_rate());
    const t0 = now();
    for (let done = 0; done < frames; done += 4096) this.program.x.plinkat_render(4096);
    this.port.postMessage({benchMs: now() - t0, benchSeconds: seconds});
  }

  // What a block or a command changed, to the page: the newest picture with
  // its frame, then the title, menus and box, then the end.
  afterRun() {
    const x = this.program.x;
    let reported = false;
    if (this.free.length) {
      const due = x.plinkat_take_picture();
      if (due >= 0) {
        const buffer = this.free.pop();
        const ptr = x.plinkat_pixels();
        new Uint8Array(buffer).set(this.program.heap().subarray(ptr, ptr + kPictureBytes));
        this.port.postMessage({picture: buffer, due, rendered: this.rendered}, [buffer]);
        reported = true;
      }
    }
    const changes = x.plinkat_changes();
    if (changes) {
      const m = {changes};
      if (changes & 1) m.title = this.program.cString(x.plinkat_title());
      if (changes & 2) m.menu = this.program.cString(x.plinkat_menu());
      if (changes & 4) m.box = this.program.cString(x.plinkat_box());
      this.port.postMessage(m);
    }
    if (x.plinkat_quit_requested()) {
      this.ended = true;
      this.port.postMessage({quit: true});
    }
    if (reported || ++this.sinceReport >= kReportBlocks) {
      if (!reported) this.port.postMessage({rendered: this.rendered});
      this.sinceReport = 0;
    }
  }

  answerTap() {
    const w = this.tapWanted;
    if (w && w.tapFrom + w.frames > this.tapLimit) {   // never kept: say so rather than keep the asker waiting
      this.port.postMessage({tapRefused: `frames ${w.tapFrom} to ${w.tapFrom + w.frames} lie beyond the ${this.tapLimit} kept`});
      this.tapWanted = null;
      return;
    }
    if (!w || this.tapped < w.tapFrom + w.frames) return;
    const bytes = this.tap.slice(w.tapFrom * this.blockAlign, (w.tapFrom + w.frames) * this.blockAlign);
    this.port.postMessage({tap: bytes.buffer}, [bytes.buffer]);
    this.tapWanted = null;
  }

  keep(heap, ptr, frames) {
    if (!this.tap || this.tapped >= this.tapLimit) return;
    const n = Math.min(frames, this.tapLimit - this.tapped) * this.blockAlign;
    for (let i = 0, to = this.tapped * this.blockAlign; i < n; ++i) this.tap[to + i] = heap[ptr + i];   // no view made per block
    this.tapped += n / this.blockAlign;
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0];
    const right = out.length > 1 ? out[1] : null;
    const frames = left.length;
    if (!this.program || this.ended) {
      left.fill(0);
      if (right) right.fill(0);
      return true;
    }
    if (this.startFrame < 0) {
      this.startFrame = currentFrame;
      this.port.postMessage({startFrame: currentFrame});
    }
    const ptr = this.program.x.plinkat_render(frames);
    const heap = this.program.heap();
    const step = this.bits / 8;
    for (let i = 0, at = ptr; i < frames; ++i, at += this.blockAlign) {
      const l = this.sample(heap, at);
      left[i] = l;
      if (right) right[i] = this.channels === 2 ? this.sample(heap, at + step) : l;
    }
    this.keep(heap, ptr, frames);
    this.rendered += frames;
    this.afterRun();
    if (this.tapWanted) this.answerTap();
    return true;
  }

  sample(heap, at) {
    if (this.bits === 8) return (heap[at] - 128) / 128;
    const v = heap[at] | (heap[at + 1] << 8);
    return (v >= 0x8000 ? v - 0x10000 : v) / 32768;
  }
}

registerProcessor('plinkat-output', PlinkatOutput);
