// The page's audio output: an AudioWorklet that pulls the mix. It asks the
// page for blocks ahead of what it plays (the page renders them with the
// song's ticks on the virtual clock), plays them in order, and tells the
// page which output frame of the stream it plays, so the picture of a tick
// is shown when its sound is heard. A block that is late is waited for in
// silence: no frame of the stream is skipped, so the timing stays the mix's.
//
// With processorOptions.tap the bytes it plays are kept (at most `tap`
// frames), and a message {tapFrom, frames} is answered with those frames of
// the stream once they have been played: the browser tests compare them
// with the tool's render.

const kBlockFrames = 1024;   // frames a request asks for

class PlinkatOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const o = options.processorOptions;
    this.channels = o.channels;
    this.bits = o.bits;
    this.blockAlign = o.channels * o.bits / 8;
    this.lead = o.leadFrames;          // frames kept asked for or waiting, ahead of the one playing
    this.blocks = [];                  // Uint8Array blocks waiting, oldest first
    this.offset = 0;                   // bytes of blocks[0] played
    this.waiting = 0;                  // frames in `blocks`, less what was played of the first
    this.asked = 0;                    // frames asked for and not yet come
    this.played = 0;                   // stream frames played
    this.calls = 0;
    this.tapLimit = o.tap || 0;
    this.tap = this.tapLimit ? new Uint8Array(this.tapLimit * this.blockAlign) : null;
    this.tapped = 0;                   // frames kept
    this.tapWanted = null;
    this.port.onmessage = (e) => this.receive(e.data);
  }

  receive(m) {
    if (m.pcm) {
      const block = new Uint8Array(m.pcm);
      const frames = block.length / this.blockAlign;
      this.blocks.push(block);
      this.waiting += frames;
      this.asked = Math.max(0, this.asked - frames);
    } else if (m.tapFrom !== undefined) {
      this.tapWanted = m;
      this.answerTap();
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

  keep(block, from, to) {
    if (!this.tap || this.tapped >= this.tapLimit) return;
    const room = (this.tapLimit - this.tapped) * this.blockAlign;
    const part = block.subarray(from, Math.min(to, from + room));
    this.tap.set(part, this.tapped * this.blockAlign);
    this.tapped += part.length / this.blockAlign;
  }

  sample(block, byte) {
    if (this.bits === 8) return (block[byte] - 128) / 128;
    const v = block[byte] | (block[byte + 1] << 8);
    return (v >= 0x8000 ? v - 0x10000 : v) / 32768;
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0];
    const right = out.length > 1 ? out[1] : null;
    const frames = left.length;
    const step = this.bits / 8;
    let i = 0;
    while (i < frames && this.blocks.length) {
      const block = this.blocks[0];
      const start = this.offset;
      while (i < frames && this.offset < block.length) {
        const l = this.sample(block, this.offset);
        const r = this.channels === 2 ? this.sample(block, this.offset + step) : l;
        left[i] = l;
        if (right) right[i] = r;
        this.offset += this.blockAlign;
        ++i;
      }
      this.keep(block, start, this.offset);
      if (this.offset >= block.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    for (let j = i; j < frames; ++j) {   // late: silence, and the stream waits
      left[j] = 0;
      if (right) right[j] = 0;
    }
    this.played += i;
    this.waiting -= i;
    while (this.waiting + this.asked < this.lead) {
      this.port.postMessage({need: kBlockFrames});
      this.asked += kBlockFrames;
    }
    // Every few calls: the stream frame that begins at this call's context frame.
    if (++this.calls % 4 === 1) this.port.postMessage({played: this.played - i, at: currentFrame, late: frames - i});
    if (this.tapWanted) this.answerTap();
    return true;
  }
}

registerProcessor('plinkat-output', PlinkatOutput);
