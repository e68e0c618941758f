// The page around the program (web/web_main.cpp): the canvas, the document
// title, the menus mirrored from the program's menu model and driven by
// mouse and keyboard as on the desktop, the message box as a dialog, the
// edition chooser, and the sound through the audio worklet (web/worklet.js).
//
// Two instances of the program run. The page's own draws the window at
// once; no sound may start before a gesture, and until then nothing changes
// the program's state. The first gesture starts the audio worklet with a
// second instance of the same module, edition and pack, which plays: from
// then on every command goes to it, and the page shows only what it posts
// (pictures with their output frames, title, menus, box).
'use strict';

const kWidth = 320, kHeight = 240;
const kVolumeCommand = 40066;   // the desktop starts the system's mixer; the page has its own slider
const kMostHeldPictures = 32;   // a hidden page draws no frames while its sound plays on

const params = new URLSearchParams(location.search);
const hold = params.get('hold') === '1';   // tests: the picture moves only when they ask
const $ = (id) => document.getElementById(id);

// What the browser tests read (tests/web/).
const plinkat = window.plinkat = {
  ready: false, edition: null, errors: [], renderFrames: 0,
  playFrame: -1,          // the output frame at which the latest command ran
  firstPaintMs: -1,       // from the start of the page's loading to the window's first picture
  picturesCome: 0,        // pictures the worklet has posted
};

let M = null;             // the page's instance of the program
let wasm = null;          // its compiled module, handed to the worklet
let importNames = null;   // {module: {short name: own name}} of the module's imports
let pack = null;          // the edition's resource pack, handed to the worklet
let audio = null;         // {ctx, node, gain, rate, ready, pending}
let startFrame = null;    // the context frame at which the worklet's stream began
let handedOff = false;    // the worklet's instance runs the program
let pageActive = true;    // the page's instance starts active, as a desktop shows it
let pictures = [];        // from the worklet, oldest first: {due, buffer}
let pictureWaiting = false;   // `image` holds a picture not yet drawn
let ended = false;

function text(ptr) { return M.UTF8ToString(ptr); }

function fail(message) {
  plinkat.errors.push(message);
  $('status').textContent = message;
  console.error(message);
}

// ---- canvas -------------------------------------------------------------

const canvas = $('screen');
const context2d = canvas.getContext('2d');
const image = context2d.createImageData(kWidth, kHeight);

// The largest whole number of device pixels per window pixel that fits, at least 1.
function fitCanvas() {
  const dpr = window.devicePixelRatio || 1;
  const room = Math.min((window.innerWidth - 16) / kWidth, (window.innerHeight - 120) / kHeight) * dpr;
  const scale = Math.max(1, Math.floor(room));
  canvas.style.width = (kWidth * scale / dpr) + 'px';
  canvas.style.height = (kHeight * scale / dpr) + 'px';
  plinkat.scale = scale;
}

// The output frame heard now: the worklet renders each block as it plays
// it, so the stream's frame is the context frame heard (from the output
// timestamp, behind the one rendering by the output's latency) less the
// one its stream began at; 0 before there is sound.
function playingFrame() {
  if (startFrame === null) return 0;
  const time = audio.ctx.state === 'running' ? audio.ctx.getOutputTimestamp().contextTime : audio.ctx.currentTime;
  return Math.max(0, time * audio.rate - startFrame);
}

// Draws the newest picture due by output frame `playing`: the page's own
// instance's before the worklet plays, then the worklet's.
function present(playing = playingFrame()) {
  if (handedOff) {
    takeDuePicture(playing);
    if (!pictureWaiting) return;
    pictureWaiting = false;
  } else {
    if (!M._plinkat_present(playing)) return;
    const ptr = M._plinkat_pixels();
    image.data.set(M.HEAPU8.subarray(ptr, ptr + kWidth * kHeight * 4));
  }
  context2d.putImageData(image, 0, 0);
  if (plinkat.firstPaintMs < 0) plinkat.firstPaintMs = performance.now();
}

// The worklet's pictures: the newest due is copied into `image`, and the
// buffers of every one passed go back to the worklet.
function takeDuePicture(playing) {
  let taken = null;
  const back = [];
  while (pictures.length && pictures[0].due <= playing) {
    taken = pictures.shift();
    back.push(taken.buffer);
  }
  if (taken) showPicture(taken.buffer);
  giveBack(back);
}

function showPicture(buffer) {
  image.data.set(new Uint8Array(buffer));
  pictureWaiting = true;
}

function giveBack(buffers) {
  if (buffers.length) audio.node.port.postMessage({give: buffers}, buffers);
}

// A picture from the worklet waits for its frame; past the most held, the
// oldest is shown as if its time had come (the next presentation shows it
// or a newer one).
function holdPicture(buffer, due) {
  ++plinkat.picturesCome;
  pictures.push({due, buffer});
  const back = [];
  while (pictures.length > kMostHeldPictures) {
    const oldest = pictures.shift();
    showPicture(oldest.buffer);
    back.push(oldest.buffer);
  }
  giveBack(back);
}

function frameLoop() {
  if (!ended) {
    if (!hold) present();
    takeChanges();
  }
  requestAnimationFrame(frameLoop);
}

// ---- title, menus, box ---------------------------------------------------

let menu = [];            // the menu bar as the program gave it, without the volume item
let mode = 'off';         // 'off', 'bar' (a title selected), 'popup' (a popup open)
let barIndex = 0, itemIndex = -1;

// What the page's own instance changed (before the worklet plays).
function takeChanges() {
  if (handedOff) return;
  const changes = M._plinkat_changes();
  showChanges(changes, () => text(M._plinkat_title()), () => text(M._plinkat_menu()), () => text(M._plinkat_box()));
}

// Bits of `changes`: 1 the title, 2 the menus, 4 the box; each text is read only when it changed.
function showChanges(changes, title, menuJson, box) {
  if (changes & 1) document.title = title();
  if (changes & 2) {
    // The bar holds popups and commands (the version box's item stands on the bar itself).
    menu = JSON.parse(menuJson()).filter((m) => m.kind !== 'separator' && m.id !== kVolumeCommand);
    for (const popup of menu) if (popup.items) popup.items = popup.items.filter((i) => i.id !== kVolumeCommand);
    plinkat.menu = menu;
    drawMenus();
  }
  if (changes & 4) showBox(box());
}

function showBox(json) {
  const dialog = $('box');
  if (!json) {
    if (dialog.open) dialog.close();
    return;
  }
  const box = JSON.parse(json);
  $('box-caption').textContent = box.caption;
  $('box-text').textContent = box.text;
  closeMenus();
  if (!dialog.open) dialog.showModal();
}

function commandItems(popup) {
  if (!popup.items) return [];
  return popup.items.map((item, i) => (item.kind === 'command' ? i : -1)).filter((i) => i >= 0);
}

function drawMenus() {
  const bar = $('menubar');
  bar.replaceChildren();
  if (barIndex >= menu.length) barIndex = 0;
  menu.forEach((popup, p) => {
    const title = document.createElement('div');
    title.className = 'title' + (mode !== 'off' && p === barIndex ? ' selected' : '');
    title.textContent = popup.text;
    title.setAttribute('role', 'menuitem');
    title.dataset.index = p;
    if (popup.kind === 'command') title.dataset.id = popup.id;
    title.addEventListener('mousedown', (e) => {
      // The bar is drawn again below: the page's own handler must not take
      // the click for one outside the menus.
      e.preventDefault();
      e.stopPropagation();
      startAudio();
      if (popup.kind === 'command') openPopup(p, -1);   // a command runs when the button is let go on it
      else if (mode === 'popup' && barIndex === p) closeMenus();
      else openPopup(p, -1);
    });
    title.addEventListener('mouseup', () => { if (popup.kind === 'command' && barIndex === p) runItem(popup); });
    title.addEventListener('mouseenter', () => { if (mode === 'popup' && barIndex !== p) openPopup(p, -1); });
    bar.appendChild(title);
    if (mode === 'popup' && p === barIndex && popup.items) bar.appendChild(drawPopup(popup, title));
  });
}

function drawPopup(popup, title) {
  const list = document.createElement('ul');
  list.className = 'popup';
  list.setAttribute('role', 'menu');
  list.style.left = title.offsetLeft + 'px';
  popup.items.forEach((item, i) => {
    const li = document.createElement('li');
    if (item.kind === 'separator') {
      li.className = 'separator';
    } else {
      li.className = 'item' + (item.default ? ' default' : '') + (item.checked ? ' checked' : '') +
                     (i === itemIndex ? ' selected' : '');
      li.textContent = item.text;
      li.dataset.id = item.id;
      li.setAttribute('role', item.checked ? 'menuitemcheckbox' : 'menuitem');
      li.addEventListener('mouseenter', () => {
        itemIndex = i;
        for (const other of list.children) other.classList.toggle('selected', other === li);
      });
      li.addEventListener('mousedown', (e) => { e.preventDefault(); e.stopPropagation(); startAudio(); });
      li.addEventListener('mouseup', () => runItem(item));
    }
    list.appendChild(li);
  });
  return list;
}

function openPopup(p, item) {
  mode = 'popup';
  barIndex = p;
  itemIndex = item;
  drawMenus();
}

function closeMenus() {
  mode = 'off';
  itemIndex = -1;
  drawMenus();
}

function runItem(item) {
  if (item.kind !== 'command') return;
  closeMenus();
  command(item.id);
}

// Commands change the program's state, so they run only in the worklet's
// instance: the page's stays as it was when the worklet's started.
function command(id) {
  if (ended || !M) return;
  startAudio();
  toWorklet({command: id});
}

// A message for the worklet's instance; held until it has started, in order.
function toWorklet(m) {
  if (!audio) return;
  if (audio.ready) audio.node.port.postMessage(m);
  else audio.pending.push(m);
}

function end() {
  ended = true;
  if (audio) audio.ctx.close();
  closeMenus();
  $('status').textContent = 'Plinkat has ended. Reload the page to start it again.';
}

// F10 or Alt alone opens the bar; arrows move; Enter runs; Escape backs out.
let altAlone = false;
function onKeyDown(e) {
  if ($('box').open) return;           // the dialog takes its own keys
  if (e.key === 'Alt') { altAlone = true; e.preventDefault(); return; }
  altAlone = false;
  if (e.key === 'F10') {
    e.preventDefault();
    startAudio();
    if (mode === 'off') { mode = 'bar'; barIndex = 0; drawMenus(); } else closeMenus();
    return;
  }
  if (mode === 'off' || !menu.length) return;
  e.preventDefault();
  startAudio();
  const popup = menu[barIndex];
  const items = commandItems(popup);
  const move = (by) => (barIndex + by + menu.length) % menu.length;
  switch (e.key) {
    case 'ArrowLeft': mode === 'popup' ? openPopup(move(-1), firstItem(move(-1))) : (barIndex = move(-1), drawMenus()); break;
    case 'ArrowRight': mode === 'popup' ? openPopup(move(1), firstItem(move(1))) : (barIndex = move(1), drawMenus()); break;
    case 'ArrowDown':
      if (popup.kind === 'command') break;
      if (mode === 'bar') openPopup(barIndex, items[0] ?? -1);
      else if (items.length) { itemIndex = items[(items.indexOf(itemIndex) + 1) % items.length]; drawMenus(); }
      break;
    case 'ArrowUp':
      if (popup.kind === 'command') break;
      if (mode === 'bar') openPopup(barIndex, items[items.length - 1] ?? -1);
      else if (items.length) { itemIndex = items[(items.indexOf(itemIndex) - 1 + items.length) % items.length]; drawMenus(); }
      break;
    case 'Enter': case ' ':
      if (popup.kind === 'command') runItem(popup);
      else if (mode === 'bar') openPopup(barIndex, items[0] ?? -1);
      else if (itemIndex >= 0) runItem(popup.items[itemIndex]);
      break;
    case 'Escape':
      if (mode === 'popup') { mode = 'bar'; itemIndex = -1; drawMenus(); } else closeMenus();
      break;
  }
}

function firstItem(p) { return commandItems(menu[p])[0] ?? -1; }

function onKeyUp(e) {
  if (e.key === 'Alt' && altAlone) {
    altAlone = false;
    startAudio();
    if (mode === 'off') { mode = 'bar'; barIndex = 0; drawMenus(); } else closeMenus();
  }
}

// ---- sound ----------------------------------------------------------------

// Browsers start sound only from a click or a key: the first one starts the
// audio context (created in the gesture, so it runs at once).
function startAudio() {
  if (ended) return;
  if (audio) {
    if (audio.ctx.state === 'suspended') audio.ctx.resume();
    return;
  }
  const rate = M._plinkat_output_rate();
  const ctx = new AudioContext({sampleRate: rate, latencyHint: 'interactive'});
  audio = {ctx, rate, node: null, ready: false, pending: []};
  ctx.onstatechange = showSoundNote;
  const tap = Number(params.get('tap') || 0);
  ctx.audioWorklet.addModule('worklet.js').then(() => {
    // The worklet's instance starts as the page's did: same module, edition, pack and focus.
    const node = new AudioWorkletNode(ctx, 'plinkat-output', {
      numberOfInputs: 0, outputChannelCount: [2],
      processorOptions: {module: wasm, names: {imports: importNames, exports: exportNames()}, edition: plinkat.edition, pack, active: pageActive, tap: Math.round(tap * rate)},
    });
    const gain = new GainNode(ctx, {gain: Number($('volume').value) / 100});
    node.connect(gain).connect(ctx.destination);
    node.port.onmessage = (e) => fromWorklet(e.data);
    // A fault inside the worklet's instance (a trap in the render) ends its processing.
    node.onprocessorerror = () => fail('The sound stopped: the audio worklet failed.');
    audio.node = node;
    audio.gain = gain;
    showSoundNote();
  }).catch((err) => fail('the sound could not start: ' + err));
}

const utf8 = new TextDecoder();

function fromWorklet(m) {
  if (m.rendered !== undefined) plinkat.renderFrames = m.rendered;
  if (m.picture) {
    holdPicture(m.picture, m.due);
  } else if (m.started) {
    handedOff = true;
    audio.ready = true;
    for (const pending of audio.pending) audio.node.port.postMessage(pending);
    audio.pending = [];
  } else if (m.startFrame !== undefined) {
    startFrame = m.startFrame;
  } else if (m.commandAt !== undefined) {
    plinkat.playFrame = m.commandAt;
  } else if (m.changes) {
    showChanges(m.changes, () => utf8.decode(m.title), () => utf8.decode(m.menu), () => utf8.decode(m.box));
  } else if (m.quit) {
    end();
  } else if (m.log) {
    (m.error ? console.error : console.log)(utf8.decode(m.log));
  } else if (m.error) {
    fail(m.error);
  } else if (m.benchMs !== undefined) {
    plinkat.benchResult(m);
  } else if (m.tap) {
    plinkat.tapResult(new Uint8Array(m.tap));
  } else if (m.tapRefused) {
    fail('the tap: ' + m.tapRefused);
    plinkat.tapResult(null);
  }
}

function showSoundNote() {
  const running = audio && audio.ctx.state === 'running' && audio.node;
  $('sound-note').hidden = Boolean(running) || ended;
}

// For the tests (with ?hold=1): the picture due at output frame `frame`, drawn
// into the canvas; the canvas's RGBA pixels in base64.
plinkat.presentAt = (frame) => {
  present(frame);
  const pixels = context2d.getImageData(0, 0, kWidth, kHeight).data;
  let binary = '';
  for (let i = 0; i < pixels.length; i += 0x8000) binary += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
  return btoa(binary);
};
// Frames the worklet has rendered, as its latest message says: every picture
// of a tick before them has come.
plinkat.renderedFrames = () => plinkat.renderFrames;
// For the measuring tool: `seconds` of sound rendered flat out in the worklet: {benchMs}.
plinkat.bench = (seconds) => new Promise((resolve) => {
  plinkat.benchResult = resolve;
  audio.node.port.postMessage({bench: seconds});
});

// For the tests: `frames` frames of what the worklet played from output
// frame `from` on, once played (needs ?tap=SECONDS, the stream's first
// seconds the worklet keeps); null when they lie beyond them.
plinkat.tap = (from, frames) => new Promise((resolve) => {
  plinkat.tapResult = resolve;
  audio.node.port.postMessage({tapFrom: from, frames});
});

// The page has or has lost the focus: the strip runs while it has. The
// worklet's instance is told once it runs; until then the page's, whose
// state the worklet's starts from.
function setActive(on) {
  pageActive = on;
  if (audio) toWorklet({active: on ? 1 : 0});
  if (!handedOff) M._plinkat_active(on ? 1 : 0);
}

// The build gives the module's imports and exports short names that only
// its own loader (plinkat.js) knows; the worklet's loader is told them.
// An import's own name is its function's, without the leading underscores.
function ownNames(imports) {
  const names = {};
  for (const [from, functions] of Object.entries(imports)) {
    names[from] = {};
    for (const [name, f] of Object.entries(functions)) names[from][name] = f.name.replace(/^_+/, '');
  }
  return names;
}

// The exports by own name: a function the loader has bound already is the
// export itself; one not yet called still names it in its source.
function exportNames() {
  const names = {};
  for (const key of Object.keys(M)) {
    const f = M[key];
    if (!key.startsWith('_') || typeof f !== 'function') continue;
    let short = Object.keys(M.asm).find((k) => M.asm[k] === f);
    if (!short) short = (/Module\["asm"\]\["(\w+)"\]/.exec(f.toString()) || [])[1];
    if (short) names[key.replace(/^_+/, '')] = short;
  }
  names.memory = Object.keys(M.asm).find((k) => M.asm[k] instanceof WebAssembly.Memory);
  return names;
}

// ---- start-up -----------------------------------------------------------------

async function start() {
  fitCanvas();
  window.addEventListener('resize', fitCanvas);
  // The module is compiled once: the page's instance and, at the first gesture, the worklet's.
  const compiled = fetch('plinkat.wasm').then((r) => {
    if (!r.ok) throw new Error(`plinkat.wasm: ${r.status}`);
    return r.arrayBuffer();
  }).then((bytes) => WebAssembly.compile(bytes));
  const program = PlinkatModule({
    print: console.log, printErr: console.error,
    instantiateWasm(imports, receive) {
      importNames = ownNames(imports);
      compiled.then((module) => {
        wasm = module;
        return WebAssembly.instantiate(module, imports);
      }).then((instance) => receive(instance, wasm), (err) => fail('Plinkat could not start: ' + err));
      return {};
    },
  });
  // The pack is fetched while the program compiles; only an edition's name
  // (digits, dashes, a letter) becomes part of the path, and only a name
  // of the program's list is started.
  const wanted = params.get('edition') || document.querySelector('meta[name=plinkat-newest]').content;
  const early = /^[0-9]{4}-[0-9]{2}-[0-9]{2}[a-z]?$/.test(wanted) ? fetch(`editions/${wanted}.pak`) : null;
  M = await program;
  const editions = JSON.parse(text(M._plinkat_editions()));
  const chooser = $('edition');
  for (const name of editions) chooser.add(new Option(name, name, false, name === wanted));
  chooser.addEventListener('change', () => { location.search = '?edition=' + encodeURIComponent(chooser.value); });
  // Only a name of the list becomes part of a path fetched.
  if (!editions.includes(wanted)) return fail(`There is no edition "${wanted}". Choose one below.`);
  plinkat.edition = wanted;
  $('icon').href = `editions/${wanted}.ico`;
  const response = await (early || fetch(`editions/${wanted}.pak`));
  if (!response.ok) return fail(`The resources of ${wanted} could not be loaded (${response.status}).`);
  pack = await response.arrayBuffer();
  const at = M._malloc(pack.byteLength), name = M._malloc(64);
  M.HEAPU8.set(new Uint8Array(pack), at);
  M.HEAPU8.set(new TextEncoder().encode(wanted + '\0'), name);
  const started = M._plinkat_start(name, at, pack.byteLength, 0);
  M._free(at);
  M._free(name);
  if (!started) return fail(`Edition ${wanted} did not start.`);
  takeChanges();
  present();
  requestAnimationFrame(frameLoop);
  document.addEventListener('keydown', onKeyDown);
  document.addEventListener('keyup', onKeyUp);
  document.addEventListener('mousedown', (e) => {
    startAudio();
    if (mode !== 'off' && !$('menubar').contains(e.target)) closeMenus();
  });
  window.addEventListener('focus', () => setActive(true));
  window.addEventListener('blur', () => setActive(false));
  $('box').addEventListener('close', () => {
    if (handedOff) toWorklet({dismiss: true});
    else { M._plinkat_dismiss_box(); takeChanges(); }
  });
  $('volume').addEventListener('input', () => { if (audio && audio.gain) audio.gain.gain.value = $('volume').value / 100; });
  showSoundNote();
  plinkat.ready = true;
}

start().catch((err) => fail('Plinkat could not start: ' + err));
