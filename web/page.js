// The page around the program (web/web_main.cpp): the canvas, the document
// title, the menus mirrored from the program's menu model and driven by
// mouse and keyboard as on the desktop, the message box as a dialog, the
// edition chooser, and the sound through the audio worklet (web/worklet.js).
'use strict';

const kWidth = 320, kHeight = 240;
const kVolumeCommand = 40066;   // the desktop starts the system's mixer; the page has its own slider
const kLeadSeconds = 0.12;      // audio asked for ahead of what plays

const params = new URLSearchParams(location.search);
const hold = params.get('hold') === '1';   // tests: the picture moves only when they ask
const $ = (id) => document.getElementById(id);

// What the browser tests read (tests/web/).
const plinkat = window.plinkat = {
  ready: false, edition: null, errors: [], renderMs: 0, renderFrames: 0,
  playFrame: -1,          // the output frame at which the latest command ran
  firstPaintMs: -1,       // from the start of the page's loading to the window's first picture
};

let M = null;             // the program
let audio = null;         // {ctx, node, gain, rate, align}
let clock = {played: 0, at: null};   // the worklet's latest: stream frame `played` began at context frame `at`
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

// The output frame heard now: the worklet's latest report moved by the
// context frames between the one it rendered then and the one heard now
// (behind it by the output's latency, so the difference may be negative);
// 0 before there is sound.
function playingFrame() {
  if (clock.at === null) return 0;
  if (audio.ctx.state !== 'running') return clock.played;
  const heard = audio.ctx.getOutputTimestamp().contextTime * audio.rate;
  return Math.max(0, clock.played + (heard - clock.at));
}

function present(playing = playingFrame()) {
  if (!M._plinkat_present(playing)) return;
  const ptr = M._plinkat_pixels();
  image.data.set(M.HEAPU8.subarray(ptr, ptr + kWidth * kHeight * 4));
  context2d.putImageData(image, 0, 0);
  if (plinkat.firstPaintMs < 0) plinkat.firstPaintMs = performance.now();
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

function takeChanges() {
  const changes = M._plinkat_changes();
  if (changes & 1) document.title = text(M._plinkat_title());
  if (changes & 2) {
    // The bar holds popups and commands (the version box's item stands on the bar itself).
    menu = JSON.parse(text(M._plinkat_menu())).filter((m) => m.kind !== 'separator' && m.id !== kVolumeCommand);
    for (const popup of menu) if (popup.items) popup.items = popup.items.filter((i) => i.id !== kVolumeCommand);
    plinkat.menu = menu;
    drawMenus();
  }
  if (changes & 4) showBox();
}

function showBox() {
  const json = text(M._plinkat_box());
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

function command(id) {
  if (ended || !M) return;
  startAudio();
  plinkat.playFrame = M._plinkat_rendered_frames();
  M._plinkat_command(id);
  takeChanges();
  if (M._plinkat_quit_requested()) end();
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
  const rate = M._plinkat_output_rate(), channels = M._plinkat_output_channels(), bits = M._plinkat_output_bits();
  const ctx = new AudioContext({sampleRate: rate, latencyHint: 'interactive'});
  audio = {ctx, rate, align: channels * bits / 8, node: null};
  ctx.onstatechange = showSoundNote;
  const tap = Number(params.get('tap') || 0);
  ctx.audioWorklet.addModule('worklet.js').then(() => {
    const node = new AudioWorkletNode(ctx, 'plinkat-output', {
      numberOfInputs: 0, outputChannelCount: [2],
      processorOptions: {channels, bits, leadFrames: Math.ceil(rate * kLeadSeconds), tap: Math.round(tap * rate)},
    });
    const gain = new GainNode(ctx, {gain: Number($('volume').value) / 100});
    node.connect(gain).connect(ctx.destination);
    node.port.onmessage = (e) => fromWorklet(e.data);
    audio.node = node;
    audio.gain = gain;
    showSoundNote();
  }).catch((err) => fail('the sound could not start: ' + err));
}

function fromWorklet(m) {
  if (m.need) {
    const t0 = performance.now();
    const ptr = M._plinkat_render(m.need);
    plinkat.renderMs += performance.now() - t0;
    plinkat.renderFrames += m.need;
    const bytes = M.HEAPU8.slice(ptr, ptr + m.need * audio.align);
    audio.node.port.postMessage({pcm: bytes.buffer}, [bytes.buffer]);
  } else if (m.played !== undefined) {
    clock = {played: m.played, at: m.at};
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
plinkat.renderedFrames = () => M._plinkat_rendered_frames();

// For the tests: `frames` frames of what the worklet played from output
// frame `from` on, once played (needs ?tap=SECONDS, the stream's first
// seconds the worklet keeps); null when they lie beyond them.
plinkat.tap = (from, frames) => new Promise((resolve) => {
  plinkat.tapResult = resolve;
  audio.node.port.postMessage({tapFrom: from, frames});
});

// ---- start-up -----------------------------------------------------------------

async function start() {
  fitCanvas();
  window.addEventListener('resize', fitCanvas);
  const program = PlinkatModule({print: console.log, printErr: console.error});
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
  const pack = new Uint8Array(await response.arrayBuffer());
  const at = M._malloc(pack.length), name = M._malloc(64);
  M.HEAPU8.set(pack, at);
  M.HEAPU8.set(new TextEncoder().encode(wanted + '\0'), name);
  const started = M._plinkat_start(name, at, pack.length);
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
  window.addEventListener('focus', () => M._plinkat_active(1));
  window.addEventListener('blur', () => M._plinkat_active(0));
  $('box').addEventListener('close', () => { M._plinkat_dismiss_box(); takeChanges(); });
  $('volume').addEventListener('input', () => { if (audio && audio.gain) audio.gain.gain.value = $('volume').value / 100; });
  showSoundNote();
  plinkat.ready = true;
}

start().catch((err) => fail('Plinkat could not start: ' + err));
