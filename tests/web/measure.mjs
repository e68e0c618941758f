// The web edition's figures (docs/web.md): node tests/web/measure.mjs SITE [--screenshot PNG]
//   size         the whole site, and what a page with one edition loads
//   first paint  from the start of the page's loading to the window's first
//                picture: a cold browser once, then the median of warm loads
//   render       60 s of the song rendered flat out in the worklet's instance
//   CPU          the browser's processes, the audio worklet's thread (where
//                the program renders each block it plays) and the page's
//                main thread while the first song plays for 10 s
// Speed figures belong here, not in run.mjs: a shared machine makes them noisy.
import {readdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {Browser} from './cdp.mjs';
import {serve} from './server.mjs';

const site = process.argv[2];
const shotAt = process.argv.indexOf('--screenshot');
const screenshot = shotAt > 0 ? process.argv[shotAt + 1] : null;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function sizeOf(dir) {
  let total = 0;
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    total += statSync(path).isDirectory() ? sizeOf(path) : statSync(path).size;
  }
  return total;
}

// The parent and the CPU seconds of a process or thread from its stat file; its name too.
function readStat(path) {
  const ticks = 100;   // USER_HZ on Linux
  const stat = readFileSync(path, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return {name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')), parent: Number(fields[1]),
          seconds: (Number(fields[11]) + Number(fields[12])) / ticks};
}

// The processes below `pid`, with it.
function processesBelow(pid) {
  const parents = new Map();
  for (const name of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try { parents.set(Number(name), readStat(`/proc/${name}/stat`).parent); } catch { /* it ended meanwhile */ }
  }
  return [...parents.keys()].filter((p) => { for (let q = p; q > 1; q = parents.get(q) ?? 0) if (q === pid) return true; return false; });
}

// CPU seconds of the process `pid` and every process below it, and of their
// audio worklet threads (Chromium names them "Realtime AudioW...", or "AudioWorklet...").
function cpuSeconds(pid) {
  let total = 0, worklet = 0;
  for (const p of processesBelow(pid)) {
    try {
      total += readStat(`/proc/${p}/stat`).seconds;
      for (const t of readdirSync(`/proc/${p}/task`)) {
        const thread = readStat(`/proc/${p}/task/${t}/stat`);
        if (/^Realtime AudioW|AudioWorklet/.test(thread.name)) worklet += thread.seconds;
      }
    } catch { /* it ended meanwhile */ }
  }
  return {total, worklet};
}

async function load(browser, url) {
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', {width: 1024, height: 768, deviceScaleFactor: 1, mobile: false});
  await page.open(url);
  await page.waitFor('window.plinkat && plinkat.firstPaintMs > 0', 'the first paint');
  return page;
}

async function playFirstSong(page) {
  for (const [key, code] of [['F10', 121], ['ArrowRight', 39], ['ArrowDown', 40], ['Enter', 13]])
    for (const type of ['rawKeyDown', 'keyUp']) await page.send('Input.dispatchKeyEvent', {type, key, code: key, windowsVirtualKeyCode: code});
  await page.waitFor('document.title.includes("演奏中")', 'the song to play');
}

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const newest = readFileSync(join(site, 'index.html'), 'utf8').match(/name="plinkat-newest" content="([^"]+)"/)[1];
const onePage = ['index.html', 'page.js', 'style.css', 'worklet.js', 'plinkat.js', 'plinkat.wasm', `editions/${newest}.pak`]
  .reduce((sum, f) => sum + statSync(join(site, f)).size, 0);
console.log(`size: site ${(sizeOf(site) / 1048576).toFixed(2)} MiB; a page of the newest edition loads ${(onePage / 1048576).toFixed(2)} MiB`);

let browser = Browser.launch();
const cold = await load(browser, url);
const coldMs = await cold.evaluate('plinkat.firstPaintMs');
const warm = [];
for (let i = 0; i < 5; ++i) {
  const page = await load(browser, url);
  warm.push(await page.evaluate('plinkat.firstPaintMs'));
  await browser.send('Target.closeTarget', {targetId: page.targetId});
}
warm.sort((a, b) => a - b);
console.log(`first paint: cold browser ${coldMs.toFixed(0)} ms; warm loads median ${warm[2].toFixed(0)} ms (${warm.map((w) => w.toFixed(0)).join(', ')})`);
await browser.send('Target.closeTarget', {targetId: cold.targetId});

// Playing: the browser's CPU over 10 s, and the pulls' cost.
const page = await load(browser, url);
await playFirstSong(page);
await sleep(1000);
await page.send('Performance.enable');
const metric = async (name) => (await page.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
const before = {cpu: cpuSeconds(browser.child.pid), task: await metric('TaskDuration'), wall: Date.now(),
                frames: await page.evaluate('plinkat.renderFrames')};
await sleep(10000);
const wall = (Date.now() - before.wall) / 1000;
const after = cpuSeconds(browser.child.pid);
const task = (await metric('TaskDuration')) - before.task;
const frames = (await page.evaluate('plinkat.renderFrames')) - before.frames;
const rate = await page.evaluate('M._plinkat_output_rate()');
const share = (seconds) => `${(100 * seconds / wall).toFixed(1)} %`;
console.log(`CPU while playing: the browser's processes ${share(after.total - before.cpu.total)} of a core, ` +
            `the audio worklet's thread ${share(after.worklet - before.cpu.worklet)}, the page's main thread ${share(task)}`);
console.log(`the worklet rendered ${(frames / rate).toFixed(1)} s of sound in ${wall.toFixed(1)} s`);
if (screenshot) {
  const shot = await page.send('Page.captureScreenshot', {format: 'png', clip: await page.evaluate(`(() => {
    const r = document.querySelector('main').getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height, scale: 1}; })()`)});
  writeFileSync(screenshot, Buffer.from(shot.data, 'base64'));
  console.log(`screenshot: ${screenshot}`);
}
const flat = await page.evaluate('plinkat.bench(60).then((m) => m.benchMs)');
console.log(`render flat out in the worklet: 60 s of sound in ${flat.toFixed(0)} ms, ${(60000 / flat).toFixed(0)} x real time`);
await browser.close();
server.close();
