// The web edition in headless Chromium: node tests/web/run.mjs SITE ZVO HEADLESS
// (the site's folder, and the host build's zvo and plinkat-headless, which
// say what the page must show and play). For each edition of the table the
// page is loaded as a person loads it; the expected titles, menus and
// message box come from plinkat-headless, the pictures from `zvo frames`
// and the sound from `zvo render`. Every wait polls for a condition; its
// limit only catches a hang. Exit status 0 when every check passed.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {Browser} from './cdp.mjs';
import {readPng} from './png.mjs';
import {serve} from './server.mjs';

const [site, zvo, headless] = process.argv.slice(2);
if (!headless) {
  console.error('usage: node tests/web/run.mjs SITE ZVO PLINKAT-HEADLESS');
  process.exit(2);
}
const kVolume = 40066, kPlay = 40007, kVersion = 40003, kQuit = 40001;
const kNewest = readFileSync(join(site, 'index.html'), 'utf8').match(/name="plinkat-newest" content="([^"]+)"/)[1];
const scratch = mkdtempSync(join(tmpdir(), 'plinkat-web-test-'));
let failures = 0;

function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : ': ' + detail}`);
  if (!ok) ++failures;
}

// ---- what the host programs say ------------------------------------------

// plinkat-headless's state after each of `commands`: [{title, menu, box}], the first before any.
function headlessStates(edition, commands) {
  const input = commands.map((id) => `command ${id}\n`).join('');
  const out = execFileSync(headless, ['--edition', edition], {input, encoding: 'utf8'});
  return out.split(/^\.$/m).slice(0, -1).map((block) => {
    const state = {menu: [], box: null};
    const stack = [{items: state.menu}];
    for (const line of block.split('\n').filter(Boolean)) {
      if (line.startsWith('title ')) state.title = line.slice(6);
      if (line.startsWith('box ')) state.box = line.slice(4);
      const m = line.match(/^( *)(popup|item|separator)(?: (\d+))? ?(.*?)( \[checked\])?( \[default\])?$/);
      if (!m || !/^( *)(popup|item|separator)/.test(line) || line.startsWith('song')) continue;
      const depth = m[1].length / 2;
      stack.length = depth + 1;
      const item = m[2] === 'separator' ? {kind: 'separator'}
        : m[2] === 'popup' ? {kind: 'popup', text: m[4], items: []}
        : {kind: 'command', id: Number(m[3]), text: m[4], checked: Boolean(m[5]), default: Boolean(m[6])};
      stack[depth].items.push(item);
      if (item.items) stack[depth + 1] = item;
    }
    return state;
  });
}

// The menu as the page mirrors it: without the volume item (the page has its own slider).
function withoutVolume(items) {
  return items.filter((i) => i.id !== kVolume).map((i) => (i.items ? {...i, items: withoutVolume(i.items)} : i));
}

// The path of bar and item indices to command `id`.
function pathOf(items, id, path = []) {
  for (let i = 0; i < items.length; ++i) {
    if (items[i].id === id) return [...path, i];
    const inner = items[i].items && pathOf(items[i].items, id, [...path, i]);
    if (inner) return inner;
  }
  return null;
}

function songName(edition, id) {
  const out = execFileSync(zvo, ['list', '--edition', edition], {encoding: 'utf8'});
  return out.match(new RegExp(`^${id}\\s+(\\S+)`, 'm'))[1];
}

// `zvo frames` of `steps`: {step: {frame, rgba}}.
function zvoFrames(edition, song, steps) {
  const dir = join(scratch, `${edition}-frames`);
  const out = execFileSync(zvo, ['frames', '--edition', edition, '--song', song, '--steps', steps.join(','), '-o', dir],
                           {encoding: 'utf8'});
  const frames = {};
  for (const m of out.matchAll(/^step\s+(\d+)\s+frame\s+(\d+).*\s(\S+\.png)$/gm))
    frames[Number(m[1])] = {frame: Number(m[2]), rgba: readPng(m[3]).rgba};
  return frames;
}

// The sample bytes of `zvo render --seconds S`: the WAV's data chunk.
function zvoRender(edition, song, seconds) {
  const wav = join(scratch, `${edition}.wav`);
  execFileSync(zvo, ['render', '--edition', edition, '--song', song, '--seconds', String(seconds), '-o', wav]);
  const bytes = readFileSync(wav);
  for (let at = 12; at + 8 <= bytes.length;) {
    const size = bytes.readUInt32LE(at + 4);
    if (bytes.toString('latin1', at, at + 4) === 'data') return bytes.subarray(at + 8, at + 8 + size);
    at += 8 + size + (size & 1);
  }
  throw new Error(`${wav}: no data chunk`);
}

function firstDifference(a, b) {
  if (a.length !== b.length) return `${a.length} bytes against ${b.length}`;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return `byte ${i} is ${a[i]}, not ${b[i]}`;
  return null;
}

// ---- the page -----------------------------------------------------------------

async function openPage(browser, base, query) {
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', {width: 1024, height: 768, deviceScaleFactor: 1, mobile: false});
  await page.open(base + query);
  await page.waitFor('window.plinkat && (plinkat.ready || plinkat.errors.length > 0)', 'the page to start');
  return page;
}

async function centreOf(page, selector) {
  return page.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
                                 return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()`);
}

async function clickOn(page, selector) {
  const {x, y} = await centreOf(page, selector);
  await page.click(x, y);
}

async function editionCase(browser, base, edition) {
  console.log(`# edition ${edition}`);
  const start = headlessStates(edition, [])[0];
  const bar = start.menu;
  const songId = bar[1].items.find((i) => i.kind === 'command').id;
  const playPath = pathOf(bar, kPlay);
  const after = headlessStates(edition, [songId]);
  const stopId = playPath.reduce((items, i, n) => (n === playPath.length - 1 ? items[i] : items[i].items), after[1].menu).id;
  const stopped = headlessStates(edition, [songId, stopId])[2];
  const versionBox = headlessStates(edition, [kVersion])[1].box;
  const song = songName(edition, songId);

  // The worklet keeps the stream's first 30 s: the song starts well before their end even on a loaded machine.
  const query = `?hold=1&tap=30${edition === kNewest ? '' : '&edition=' + edition}`;
  const page = await openPage(browser, base, query);
  check(await page.evaluate('plinkat.ready'), 'the page starts', await page.evaluate('plinkat.errors.join("; ")'));
  check(await page.evaluate('document.title') === start.title, 'the document title is the window title',
        await page.evaluate('document.title'));
  const mirrored = await page.evaluate('JSON.stringify(plinkat.menu)');
  check(mirrored === JSON.stringify(withoutVolume(bar)), 'the menus mirror the menu model', mirrored);
  check(await page.evaluate('[...document.querySelectorAll("#menubar .title")].map((t) => t.textContent).join("|")') ===
        withoutVolume(bar).map((i) => i.text).join('|'), 'the menu bar shows its titles');
  check(await page.evaluate('plinkat.scale >= 1 && Number.isInteger(plinkat.scale)'), 'the canvas has a whole scale');

  // F10, Right, Down, Enter: the first song of the first song menu.
  await page.key('F10', 'F10', 121);
  await page.key('ArrowRight', 'ArrowRight', 39);
  await page.key('ArrowDown', 'ArrowDown', 40);
  const shown = await page.evaluate(`(() => { const li = document.querySelector('.popup .item.selected');
    return li && {id: Number(li.dataset.id), bold: [...document.querySelectorAll('.popup .item')]
      .every((i) => (getComputedStyle(i).fontWeight >= 700) === i.classList.contains('default'))}; })()`);
  check(shown && shown.id === songId, 'Down opens the song menu on its first song', JSON.stringify(shown));
  check(shown && shown.bold, 'only the default item is bold');
  await page.key('Enter', 'Enter', 13);
  await page.waitFor(`document.title === ${JSON.stringify(after[1].title)}`, 'the title to say the song plays', 60000)
    .then(() => check(true, `Enter plays the song: ${after[1].title}`), (e) => check(false, 'Enter plays the song', e.message));

  // The picture at the song's first frame and at a later step, as zvo frames draws them.
  const frames = zvoFrames(edition, song, [0, 12]);
  const from = await page.evaluate('plinkat.playFrame');
  await page.waitFor(`plinkat.renderedFrames() > ${from + frames[12].frame}`, 'the audio to pass step 12');
  // The song plays in the worklet's instance of the program: the page's own has rendered nothing.
  const pageFrames = await page.evaluate('M._plinkat_rendered_frames()');
  check(pageFrames === 0, 'the mixer runs in the worklet, not on the page', `the page rendered ${pageFrames} frames`);
  for (const step of [0, 12]) {
    const pixels = Buffer.from(await page.evaluate(`plinkat.presentAt(${from + frames[step].frame})`), 'base64');
    const diff = firstDifference(pixels, frames[step].rgba);
    check(!diff, `the canvas at step ${step} is zvo frames' picture`, diff);
  }

  // The first 3 s the worklet played from the song's start, against zvo render.
  const rate = await page.evaluate('M._plinkat_output_rate()');
  const tapped = Buffer.from(await page.evaluate(`plinkat.tap(${from}, ${3 * rate}).then((b) => {
      if (!b) return '';
      let s = ''; for (let i = 0; i < b.length; i += 0x8000) s += String.fromCharCode(...b.subarray(i, i + 0x8000));
      return btoa(s); })`), 'base64');
  const diff = firstDifference(tapped, zvoRender(edition, song, 3));
  check(!diff, `the worklet's first 3 s equal zvo render (${tapped.length} bytes)`, diff);

  // A page that presents nothing (a hidden one; here the held test page) holds
  // at most 32 pictures, and gives the worklet back the buffers of those it
  // drops: pictures keep coming after more than the worklet's 36 buffers.
  await page.waitFor('plinkat.picturesCome > 60 && pictures.length === 32', 'the page to hold its most pictures', 60000)
    .then(() => check(true, 'a page that presents nothing holds 32 pictures, and new ones keep coming'),
          async (e) => check(false, 'the pictures held', e.message + ' ' +
                             await page.evaluate('JSON.stringify({held: pictures.length, come: plinkat.picturesCome})')));

  // The play/stop item, with the mouse.
  const stopSelector = playPath.length === 1 ? `#menubar .title[data-id="${stopId}"]` : `.popup .item[data-id="${stopId}"]`;
  if (playPath.length > 1) await clickOn(page, `#menubar .title[data-index="${playPath[0]}"]`);
  await clickOn(page, stopSelector);
  await page.waitFor(`document.title === ${JSON.stringify(stopped.title)}`, 'the title to say stopped', 60000)
    .then(() => check(true, `the play/stop item stops: ${stopped.title}`), (e) => check(false, 'the stop item', e.message));

  // The version box: an HTML dialog with the edition's text; Escape closes it.
  await clickOn(page, `#menubar .title[data-id="${kVersion}"]`);
  const box = await page.waitFor(`document.getElementById('box').open &&
    document.getElementById('box-caption').textContent + ' | ' + document.getElementById('box-text').textContent.replace(/\\n/g, '\\\\n')`,
    'the version box', 60000).catch(() => '');
  check(box === versionBox, 'the version item opens the version box', box);
  await page.key('Escape', 'Escape', 27);
  await page.waitFor("!document.getElementById('box').open", 'the box to close', 60000)
    .then(() => check(true, 'Escape closes the version box'), (e) => check(false, 'Escape closes the box', e.message));

  check(page.errors.length === 0, 'no console error', page.errors.join('; '));
  await browser.send('Target.closeTarget', {targetId: page.targetId});
}

// The page as a person sees it: the strip moves by itself while the song plays.
async function liveCase(browser, base) {
  console.log('# the live page');
  const page = await openPage(browser, base, '');
  // Alt alone selects the bar as F10 does; Escape leaves it.
  await page.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'Alt', code: 'AltLeft', windowsVirtualKeyCode: 18, modifiers: 1});
  await page.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Alt', code: 'AltLeft', windowsVirtualKeyCode: 18});
  check(await page.evaluate("document.querySelectorAll('#menubar .title.selected').length") === 1, 'Alt selects the menu bar');
  await page.key('Escape', 'Escape', 27);
  check(await page.evaluate("document.querySelectorAll('#menubar .title.selected').length") === 0, 'Escape leaves the menu bar');
  const canvas = `(() => { const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 240).data;
                           let h = 0; for (let i = 0; i < d.length; i += 4) h = (h * 31 + d[i] + d[i + 1] * 7 + d[i + 2] * 13) | 0; return h; })()`;
  await page.key('F10', 'F10', 121);
  await page.key('ArrowRight', 'ArrowRight', 39);
  await page.key('ArrowDown', 'ArrowDown', 40);
  await page.key('Enter', 'Enter', 13);
  await page.waitFor(`(window.__seen = window.__seen || new Set()).add(${canvas}).size >= 4`, 'the strip to move', 60000)
    .then(() => check(true, 'the strip moves while the song plays'), (e) => check(false, 'the strip moves', e.message));
  // Quitting, which the worklet's instance runs, ends the sound and says so.
  const quitPath = pathOf(withoutVolume(headlessStates(kNewest, [])[0].menu), kQuit);
  if (quitPath.length > 1) await clickOn(page, `#menubar .title[data-index="${quitPath[0]}"]`);
  await clickOn(page, quitPath.length > 1 ? `.popup .item[data-id="${kQuit}"]` : `#menubar .title[data-id="${kQuit}"]`);
  await page.waitFor(`/has ended/.test(document.getElementById('status').textContent) && audio.ctx.state === 'closed'`,
                     'the page to end', 60000)
    .then(() => check(true, 'the quit item ends the program and its sound'), (e) => check(false, 'the quit item', e.message));
  check(page.errors.length === 0, 'no console error', page.errors.join('; '));
  await browser.send('Target.closeTarget', {targetId: page.targetId});
}

async function unknownEditionCase(browser, base) {
  console.log('# an unknown edition');
  const page = await openPage(browser, base, '?edition=1999-01-01');
  check(/no edition "1999-01-01"/.test(await page.evaluate("document.getElementById('status').textContent")),
        'the page says there is no such edition');
  check(await page.evaluate("document.getElementById('edition').options.length") === 15, 'the chooser lists all fifteen editions');
  // Choosing an edition loads the page with it.
  await page.evaluate(`(() => { const c = document.getElementById('edition'); c.value = '2001-09-29';
                                c.dispatchEvent(new Event('change')); return true; })()`);
  await page.waitFor("location.search === '?edition=2001-09-29' && window.plinkat && plinkat.ready", 'the chosen edition', 60000)
    .then(() => check(true, 'the chooser starts the edition chosen'), (e) => check(false, 'the chooser', e.message));
  check(await page.evaluate('document.title') === headlessStates('2001-09-29', [])[0].title, 'its title is its window title');
  await browser.send('Target.closeTarget', {targetId: page.targetId});
}

const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = Browser.launch();
try {
  for (const edition of [kNewest, '2002-06-06']) await editionCase(browser, base, edition);
  await liveCase(browser, base);
  await unknownEditionCase(browser, base);
} catch (e) {
  check(false, 'the run', e.stack);
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, {recursive: true, force: true});
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
