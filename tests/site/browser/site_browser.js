#!/usr/bin/env node
// Loads every page of a built site in headless Chromium and checks it as a visitor would.
//
//   node site_browser.js <site_dir>                  check every .html page
//   node site_browser.js <site_dir> --self-test      pages declare what must fail or run (fixtures)
//   node site_browser.js <site_dir> --screenshots <dir>
//
// The site is served from this process on a free loopback port. Chromium is driven through the
// DevTools protocol over --remote-debugging-pipe, so no WebSocket client is needed. Every request that
// does not go to the local server is refused and counted as a failure.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const visitor = require('./visitor_checks');

const NARROW_WIDTH = 500;
const PHONE = { width: 375, height: 812 };
const SHOT_WIDTH = 1200;
const WIDE = { width: 1280, height: 900 };
const SETTLE_MS = 150;
const STEP_TIMEOUT_MS = 15000;

// ---- static server ---------------------------------------------------------------------------

const MIME = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript',
  '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png', '.ico': 'image/x-icon',
  '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.gif': 'image/gif', '.webp': 'image/webp',
  '.webmanifest': 'application/manifest+json', '.md': 'text/markdown', '.txt': 'text/plain',
  '.mp4': 'video/mp4', '.webm': 'video/webm', '.woff2': 'font/woff2', '.xml': 'application/xml',
};

// The file a URL path names, as a static host would serve it; null when there is none. Links out of
// the site folder (also through symbolic links) are refused.
function resolveFile(root, urlPath) {
  let rel;
  try { rel = decodeURIComponent(urlPath); } catch { return null; }
  if (rel.includes('\0')) return null;
  let file = path.join(root, path.normalize(rel));
  let real;
  try {
    real = fs.realpathSync(file);
    if (real !== root && !real.startsWith(root + path.sep)) return null;
    if (fs.statSync(real).isDirectory()) real = fs.realpathSync(path.join(real, 'index.html'));
    if (!real.startsWith(root + path.sep) || !fs.statSync(real).isFile()) return null;
  } catch { return null; }
  return real;
}

function startServer(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const file = resolveFile(root, url.pathname);
    if (!file) { res.writeHead(404); res.end('not found'); return; }
    res.writeHead(200, { 'Content-Type': MIME[path.extname(file).toLowerCase()] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => ok(server));
  });
}

// ---- DevTools protocol over a pipe ------------------------------------------------------------

class Browser {
  constructor() {
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'site-browser-'));
  }

  start() {
    const args = [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${this.profile}`,
      '--no-first-run', '--no-default-browser-check', '--disable-gpu', '--disable-extensions',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--disable-breakpad', '--disable-features=Translate,MediaRouter',
      '--metrics-recording-only', '--mute-audio', '--hide-scrollbars', '--disable-dev-shm-usage',
      // Whatever slips past request interception goes to a dead loopback proxy, never out.
      '--proxy-server=127.0.0.1:9', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
      `--window-size=${WIDE.width},${WIDE.height}`, 'about:blank',
    ];
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const exe = process.env.CHROMIUM || 'chromium';
    this.proc = spawn(exe, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.stderr = '';
    this.proc.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    this.proc.on('error', (e) => { this.died(`cannot start ${exe}: ${e.message}`); this.startFailed(); });
    this.exited = new Promise((ok) => {
      this.startFailed = ok;
      this.proc.on('exit', (code) => { this.died(`chromium exited (${code})\n${this.stderr}`); ok(); });
    });
    for (const pipe of [this.proc.stdio[3], this.proc.stdio[4]]) pipe.on('error', (e) => this.died(`pipe to chromium: ${e.message}`));
    let buffer = '';
    this.proc.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        this.dispatch(JSON.parse(buffer.slice(0, end)));
        buffer = buffer.slice(end + 1);
      }
    });
  }

  died(why) {
    if (this.dead) return;
    this.dead = why;
    for (const { reject } of this.pending.values()) reject(new Error(why));
    this.pending.clear();
  }

  dispatch(msg) {
    if (msg.id && this.pending.has(msg.id)) {
      const { resolve, reject, method } = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
      else resolve(msg.result);
    } else if (msg.method) {
      for (const l of this.listeners) l(msg.method, msg.params, msg.sessionId);
    }
  }

  send(method, params = {}, sessionId) {
    if (this.dead) return Promise.reject(new Error(this.dead));
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => { this.pending.delete(id); reject(new Error(`${method}: no answer in ${2 * STEP_TIMEOUT_MS} ms`)); }, 2 * STEP_TIMEOUT_MS);
      const done = (f) => (v) => { clearTimeout(timer); f(v); };
      this.pending.set(id, { resolve: done(resolve), reject: done(reject), method });
    });
  }

  async close() {
    if (this.proc && !this.dead) {
      this.send('Browser.close').catch(() => { /* it goes away while answering */ });
      await Promise.race([this.exited, sleep(5000)]);
      if (!this.dead) { this.proc.kill('SIGKILL'); await this.exited; }
    }
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5 });
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One tab: records what goes wrong in it and offers the few actions the checks need.
class Tab {
  constructor(browser, origin) {
    this.browser = browser;
    this.origin = origin;
    this.problems = [];
    this.inflight = new Set();
    this.blocked = new Set();
    this.urls = new Map();
    this.lastActivity = Date.now();
    this.loaded = null;
  }

  async open() {
    const { targetId } = await this.browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.browser.send('Target.attachToTarget', { targetId, flatten: true });
    this.session = sessionId;
    this.browser.listeners.push((m, p, s) => { if (s === sessionId) this.onEvent(m, p); });
    for (const domain of ['Page', 'Runtime', 'Log', 'Network']) await this.send(`${domain}.enable`);
    await this.send('Fetch.enable', { patterns: [{ urlPattern: '*' }] });
    await this.resize(WIDE.width, WIDE.height);
  }

  send(method, params) { return this.browser.send(method, params, this.session); }

  problem(kind, text) {
    const line = `${kind}: ${text}`;
    if (!this.problems.includes(line)) this.problems.push(line);
  }

  onEvent(method, p) {
    this.lastActivity = Date.now();
    switch (method) {
      case 'Fetch.requestPaused': {
        const url = p.request.url;
        if (url.startsWith(this.origin + '/') || /^(data|blob):/.test(url)) {
          this.send('Fetch.continueRequest', { requestId: p.requestId }).catch(() => {});
        } else {
          this.blocked.add(url);
          this.problem('network', `request to ${url} left the local site`);
          this.send('Fetch.failRequest', { requestId: p.requestId, errorReason: 'BlockedByClient' }).catch(() => {});
        }
        break;
      }
      case 'Network.requestWillBeSent': this.inflight.add(p.requestId); this.urls.set(p.requestId, p.request.url); break;
      case 'Network.loadingFinished': this.inflight.delete(p.requestId); break;
      case 'Network.loadingFailed': {
        this.inflight.delete(p.requestId);
        const url = this.urls.get(p.requestId);
        if (!p.canceled && !(url && this.blocked.has(url))) this.problem('request', `${url || p.requestId} failed: ${p.errorText}`);
        break;
      }
      case 'Network.responseReceived':
        // The favicon counts too: a page that names no icon makes the browser ask for /favicon.ico.
        if (p.response.status >= 400) this.problem('request', `${p.response.url} answered ${p.response.status}`);
        break;
      case 'Runtime.consoleAPICalled':
        if (p.type === 'error' || p.type === 'assert') {
          this.problem('console', p.args.map((a) => a.value !== undefined ? String(a.value) : a.description || a.type).join(' '));
        }
        break;
      case 'Runtime.exceptionThrown': {
        const d = p.exceptionDetails;
        this.problem('console', `uncaught ${(d.exception && d.exception.description || d.text).split('\n')[0]} (${d.url || ''}:${d.lineNumber + 1})`);
        break;
      }
      case 'Log.entryAdded':
        if (p.entry.level === 'error' && !(p.entry.url && this.blocked.has(p.entry.url)) &&
            !/ERR_BLOCKED_BY_CLIENT/.test(p.entry.text) && p.entry.source !== 'network') {
          this.problem('console', p.entry.text);
        }
        break;
      case 'Page.loadEventFired': if (this.loaded) this.loaded(); break;
    }
  }

  // Navigates (or reloads) and waits for the load event and a quiet network.
  async load(url) {
    const loaded = new Promise((ok) => { this.loaded = ok; });
    if (url) await this.send('Page.navigate', { url });
    else await this.send('Page.reload', { ignoreCache: true });
    await Promise.race([loaded, sleep(STEP_TIMEOUT_MS).then(() => { throw new Error('load timed out'); })]);
    await this.settle();
  }

  async settle() {
    const start = Date.now();
    await sleep(SETTLE_MS);
    while ((this.inflight.size > 0 || Date.now() - this.lastActivity < SETTLE_MS) && Date.now() - start < STEP_TIMEOUT_MS) {
      await sleep(25);
    }
  }

  // Evaluates a function of the page (given as source with its arguments) and returns its value.
  async eval(fn, ...args) {
    const expression = `(${fn})(...${JSON.stringify(args)})`;
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`page script failed: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  async resize(width, height) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  }

  // A real mouse click on the element marked data-ut-id=<id>, 10 px in from its left edge (clear of a
  // menu it opens below or beside it); false when it is not visible or something else covers it.
  async click(id) {
    const at = await this.eval(PAGE.clickPoint, id);
    if (!at) return false;
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', { type, x: at.x, y: at.y, button: 'left', clickCount: 1 });
    }
    await this.settle();
    return true;
  }

  async key(key, code, keyCode) {
    for (const type of ['keyDown', 'keyUp']) {
      await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode });
    }
    await this.settle();
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
}

// ---- functions run inside the page ----------------------------------------------------------------

const PAGE = {
  // Every href and src of the page, resolved.
  links: function () {
    const out = [];
    for (const el of document.querySelectorAll('[href],[src],[poster],[srcset]')) {
      for (const attr of ['href', 'src', 'poster', 'xlink:href']) {
        const v = el.getAttribute(attr);
        if (v !== null) out.push({ attr, value: v, url: new URL(v, document.baseURI).href });
      }
      const set = el.getAttribute('srcset');
      if (set) for (const part of set.split(',')) {
        const v = part.trim().split(/\s+/)[0];
        if (v) out.push({ attr: 'srcset', value: v, url: new URL(v, document.baseURI).href });
      }
    }
    return out;
  },

  // Marks every element hidden with ul-hidden at load (data-ut-h) and every hook element (data-ut-id),
  // and lists the hooks the checks use.
  survey: function () {
    let n = 0;
    const mark = (el) => { if (!el.dataset.utId) el.dataset.utId = String(++n); return el.dataset.utId; };
    document.querySelectorAll('.ul-hidden').forEach((el) => { el.dataset.utH = '1'; });
    const shown = (el) => el.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true });
    const hooks = (sel) => [...document.querySelectorAll(sel)].filter(shown).map((el) => ({ id: mark(el), path: el.getAttribute('data-ul') || '', open: el.getAttribute('data-ul-open') }));
    const themes = new Set();
    const walk = (rules) => {
      for (const r of rules) {
        if (r.selectorText) for (const m of r.selectorText.matchAll(/:root\[data-theme="((?:[^"\\]|\\.)*)"\]/g)) themes.add(m[1].replace(/\\(.)/g, '$1'));
        if (r.cssRules) walk(r.cssRules);
      }
    };
    for (const s of document.styleSheets) { try { walk(s.cssRules); } catch (e) { /* not readable */ } }
    return {
      menus: hooks('[data-ul="Site Titlebar/Bar/Projects Button"],[data-ul="Site Titlebar/Bar/Socials Button"],[data-ul="Site Titlebar/Bar/Settings Button"]'),
      versionSwitcher: hooks('[data-ul*="/Version Switcher/"]').filter((h) => !h.path.includes('/Switcher Options')),
      dialogs: hooks('[data-ul-open]'),
      drawer: [...document.querySelectorAll('[data-ul$="/Docs Bar/Drawer Button"]')].map((el) => ({ id: mark(el), path: el.getAttribute('data-ul') })),
      markdown: [...document.querySelectorAll('.lmd')].map((el) => {
        const raw = el.querySelector('script[type="text/markdown"]');
        const rendered = [...el.childNodes].some((c) => (c.nodeType === 1 && c.tagName !== 'SCRIPT') || (c.nodeType === 3 && c.textContent.trim()));
        return { rendered, empty: !raw || !raw.textContent.trim() };
      }),
      themes: [...themes],
      theme: document.documentElement.getAttribute('data-theme'),
    };
  },

  // Ids of the elements hidden at load that show now.
  openedNow: function () {
    return [...document.querySelectorAll('[data-ut-h]')].filter((el) => el.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true })).map((el) => { if (!el.dataset.utId) el.dataset.utId = 'h' + Math.random().toString(36).slice(2); return el.dataset.utId; });
  },

  // Elements one can see in the viewport now: a drawer that opens adds some, whether it is shown or slid in.
  visibleCount: function () {
    const w = window.innerWidth, h = window.innerHeight;
    return [...document.body.querySelectorAll('*')].filter((el) => {
      if (!el.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true })) return false;
      const r = el.getBoundingClientRect();
      return r.width > 0 && r.height > 0 && r.right > 0 && r.bottom > 0 && r.left < w && r.top < h;
    }).length;
  },

  hasClass: function (name) { return document.getElementsByClassName(name).length > 0; },
  hasId: function (id) { return !!document.getElementById(id); },

  // Where focus is: on the drawer's toggle, inside the drawer (the docs sidebar), or elsewhere.
  focusIn: function (toggleId) {
    const el = document.activeElement;
    if (el && el.dataset.utId === toggleId) return 'toggle';
    const sidebar = document.getElementById('ul-doc-sidebar');
    return sidebar && sidebar.contains(el) ? 'drawer' : 'page';
  },

  // The first link of the page leads past the titlebar to an element of the page.
  skipLink: function () {
    const first = document.body.querySelector('a[href], button, [tabindex]');
    if (!first || !first.matches('a[href^="#"]')) return 'the first tab stop is not a link to the page\'s content';
    const target = document.getElementById(decodeURIComponent(first.getAttribute('href').slice(1)));
    return target ? '' : `the skip link names no element (${first.getAttribute('href')})`;
  },

  setTheme: function (key) { document.documentElement.setAttribute('data-theme', key); },

  // Visible close hooks inside the given opened elements.
  closeHooks: function (ids) {
    const out = [];
    for (const id of ids) {
      const box = document.querySelector(`[data-ut-id="${id}"]`);
      if (!box) continue;
      for (const el of box.querySelectorAll('[data-ul-close]')) {
        if (el.checkVisibility()) { if (!el.dataset.utId) el.dataset.utId = 'c' + out.length + id; out.push(el.dataset.utId); }
      }
    }
    return out;
  },

  clickPoint: function (id) {
    const el = document.querySelector(`[data-ut-id="${id}"]`);
    if (!el || !el.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true })) return null;
    el.scrollIntoView({ block: 'center', inline: 'center' });
    const r = el.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return null;
    const x = r.left + Math.min(r.width / 2, 10), y = r.top + r.height / 2;
    const top = document.elementFromPoint(x, y);
    if (!top || !(top === el || el.contains(top))) return null;
    // A link inside the hook (an entry of its opened menu) would take the tab to another page.
    const link = top.closest('a[href]');
    return link && link !== el && el.contains(link) ? null : { x, y };
  },

  theme: function () { return document.documentElement.getAttribute('data-theme'); },

  // The items that choose a theme: a hook whose path ends in a theme's key (the list item of the
  // layout), or an element that names the theme in data-theme / data-theme-id (a list the script made).
  themeItems: function (themes) {
    const out = [];
    for (const el of document.querySelectorAll('[data-ul], body [data-theme], [data-theme-id]')) {
      const key = el.getAttribute('data-theme-id') || el.getAttribute('data-theme') || (el.getAttribute('data-ul') || '').split('/').pop();
      if (!themes.includes(key)) continue;
      if (!el.dataset.utId) el.dataset.utId = 't' + out.length;
      out.push({ id: el.dataset.utId, theme: key });
    }
    return out;
  },
};

// ---- checks --------------------------------------------------------------------------------------

// Opens with a click whatever the hook opens, then closes it (a second click, a close hook, or Escape).
async function checkToggle(tab, hook, label) {
  const before = new Set(await tab.eval(PAGE.openedNow));
  if (!(await tab.click(hook.id))) return `${label}: cannot be clicked (covered or not visible)`;
  const opened = (await tab.eval(PAGE.openedNow)).filter((id) => !before.has(id));
  if (opened.length === 0) return `${label}: a click opened nothing`;
  const stillOpen = async () => (await tab.eval(PAGE.openedNow)).some((id) => opened.includes(id));
  const closers = await tab.eval(PAGE.closeHooks, opened);
  if (closers.length > 0) await tab.click(closers[0]);
  else await tab.click(hook.id);
  if (await stillOpen()) await tab.key('Escape', 'Escape', 27);
  if (await stillOpen()) return `${label}: does not close again (click, close button or Escape)`;
  return null;
}

async function checkPage(tab, root, page, notes) {
  const url = `${tab.origin}/${page.split(path.sep).map(encodeURIComponent).join('/')}`;
  await tab.load(url);
  const ran = new Set();

  for (const link of await tab.eval(PAGE.links)) {
    if (!link.url.startsWith(tab.origin + '/')) continue;
    const target = new URL(link.url);
    const file = resolveFile(root, target.pathname);
    if (!file) tab.problem('link', `${link.attr}="${link.value}" names no file of the site`);
    else if (link.attr === 'href' && !fragmentExists(file, target.hash)) {
      tab.problem('link', `href="${link.value}" names no element of ${path.relative(root, file)} (no id "${decodeFragment(target.hash)}")`);
    }
  }
  ran.add('links');

  const s = await tab.eval(PAGE.survey);
  if (await tab.eval(PAGE.hasClass, 'ul-site-titlebar')) {
    const why = await tab.eval(PAGE.skipLink);
    if (why) tab.problem('a11y', why);
  }
  const skip = (check) => notes.set(check, (notes.get(check) || 0) + 1);

  if (s.markdown.length) {
    ran.add('markdown');
    s.markdown.forEach((b, i) => { if (!b.rendered && !b.empty) tab.problem('markdown', `block ${i + 1} of ${s.markdown.length} was left unrendered`); });
  } else skip('markdown');

  const tested = new Set();
  for (const hook of s.menus) {
    ran.add('menus');
    if (hook.open !== null) ran.add('dialog');
    tested.add(hook.id);
    const bad = await checkToggle(tab, hook, `titlebar ${hook.path.split('/').pop()}`);
    if (bad) tab.problem('menu', bad);
  }
  if (!s.menus.length) skip('menus');

  if (s.versionSwitcher.length) {
    ran.add('version');
    let why = null;
    for (const hook of s.versionSwitcher) {
      tested.add(hook.id);
      why = await checkToggle(tab, hook, `version switcher (${hook.path})`);
      if (!why) break;
    }
    if (why) tab.problem('version', why);
  } else skip('version switcher');

  for (const hook of s.dialogs.filter((h) => !tested.has(h.id))) {
    ran.add('dialog');
    const bad = await checkToggle(tab, hook, `dialog opener ${hook.path || hook.open}`);
    if (bad) tab.problem('dialog', bad);
  }

  if (s.drawer.length) {
    ran.add('drawer');
    await tab.resize(NARROW_WIDTH, WIDE.height);
    await tab.settle();
    const before = await tab.eval(PAGE.visibleCount);
    if (!(await tab.click(s.drawer[0].id))) tab.problem('drawer', `drawer button cannot be clicked at width ${NARROW_WIDTH}`);
    else if (!(await tab.eval(PAGE.hasClass, 'ul-drawer-open')) || (await tab.eval(PAGE.visibleCount)) <= before) {
      tab.problem('drawer', `drawer did not open at width ${NARROW_WIDTH}`);
    } else if (await tab.eval(PAGE.hasId, 'ul-doc-sidebar')) {
      // Focus goes into the drawer (the docs sidebar), stays there on Tab, and comes back to the toggle on Escape.
      const where = () => tab.eval(PAGE.focusIn, s.drawer[0].id);
      if ((await where()) !== 'drawer') tab.problem('drawer', 'focus did not move into the open drawer');
      for (let i = 0; i < 12; i++) await tab.key('Tab', 'Tab', 9);
      if ((await where()) === 'page') tab.problem('drawer', 'Tab moved focus out of the open drawer into the page behind it');
      await tab.key('Escape', 'Escape', 27);
      if (await tab.eval(PAGE.hasClass, 'ul-drawer-open')) tab.problem('drawer', 'Escape did not close the drawer');
      else if ((await where()) !== 'toggle') tab.problem('drawer', 'closing the drawer did not give focus back to its toggle');
    }
    await tab.resize(WIDE.width, WIDE.height);
  } else skip('drawer');

  const current = s.theme || '';
  const pick = async () => (await tab.eval(PAGE.themeItems, s.themes)).filter((t) => t.theme !== current);
  let items = s.themes.length ? await pick() : [];
  // The theme list may sit in a menu, or be made when the menu opens: open what may hold it.
  const reachable = async () => { for (const t of items) if (await tab.eval(PAGE.clickPoint, t.id)) return t; return null; };
  let item = await reachable();
  for (const opener of [...s.menus, ...s.dialogs]) {
    if (item) break;
    await tab.click(opener.id);
    items = await pick();
    item = await reachable();
  }
  if (items.length) {
    ran.add('theme');
    if (!item) tab.problem('theme', `no item of the themes ${items.map((t) => `"${t.theme}"`).join(', ')} can be clicked`);
    else if (!(await tab.click(item.id)) || (await tab.eval(PAGE.theme)) !== item.theme) {
      tab.problem('theme', `choosing "${item.theme}" left data-theme at "${await tab.eval(PAGE.theme)}"`);
    } else {
      await tab.load(null);
      const after = await tab.eval(PAGE.theme);
      if (after !== item.theme) tab.problem('theme', `after a reload data-theme is "${after}", not "${item.theme}"`);
    }
  } else skip('theme');
  return ran;
}

// axe-core on the page in each theme of the site, at a phone's width, then with its dialogs, its menus
// and its drawer open.
async function checkA11y(tab, page) {
  await tab.load(pageUrl(tab, page));
  const s = await tab.eval(PAGE.survey);
  const themes = s.themes.filter((t) => !t.startsWith('UlProvenance'));
  for (const theme of themes.length ? themes : ['']) {
    if (theme) await tab.eval(PAGE.setTheme, theme);
    for (const p of await visitor.a11yProblems(tab, theme ? `theme "${theme}"` : 'page')) tab.problem('a11y', p);
  }
  if (s.theme) await tab.eval(PAGE.setTheme, s.theme);
  // What scrolls or wraps on a phone: a wide block becomes a region of its own there.
  await tab.resize(PHONE.width, PHONE.height);
  await tab.settle();
  for (const p of await visitor.a11yProblems(tab, `at ${PHONE.width} px`)) tab.problem('a11y', p);
  await tab.resize(WIDE.width, WIDE.height);
  await tab.settle();
  for (const hook of s.dialogs) {
    if (!(await tab.click(hook.id))) continue;
    for (const p of await visitor.a11yProblems(tab, `dialog ${hook.open} open`)) tab.problem('a11y', p);
    await tab.key('Escape', 'Escape', 27);
  }
  // An open menu shows its links: inside its own button they would be controls within a control.
  for (const hook of s.menus.filter((h) => h.open === null)) {
    if (!(await tab.click(hook.id))) continue;
    for (const p of await visitor.a11yProblems(tab, `menu ${hook.path.split('/').pop()} open`)) tab.problem('a11y', p);
    await tab.key('Escape', 'Escape', 27);
  }
  if (s.drawer.length) {
    await tab.resize(NARROW_WIDTH, WIDE.height);
    await tab.settle();
    if (await tab.click(s.drawer[0].id)) {
      for (const p of await visitor.a11yProblems(tab, `drawer open at ${NARROW_WIDTH} px`)) tab.problem('a11y', p);
      await tab.key('Escape', 'Escape', 27);
    }
    await tab.resize(WIDE.width, WIDE.height);
  }
}

// The ids (and the names of anchors) of an HTML file as it is served, before any script runs.
const idCache = new Map();
function idsOf(file) {
  if (!idCache.has(file)) {
    const ids = new Set();
    if (/\.html?$/i.test(file)) {
      const html = fs.readFileSync(file, 'utf8');
      const unescape = (v) => v.replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
      for (const m of html.matchAll(/<[a-zA-Z][^>]*?\s(?:id|name)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+))/g)) {
        ids.add(unescape(m[1] ?? m[2] ?? m[3]));
      }
    }
    idCache.set(file, ids);
  }
  return idCache.get(file);
}

function decodeFragment(hash) {
  try { return decodeURIComponent(hash.slice(1)); } catch { return hash.slice(1); }
}

// A link's fragment names an element of the page it leads to; no fragment, "#" and "#top" always do.
function fragmentExists(file, hash) {
  const id = decodeFragment(hash || '');
  if (id === '' || id.toLowerCase() === 'top') return true;
  return idsOf(file).has(id);
}

function pageUrl(tab, page) { return `${tab.origin}/${page.split(path.sep).map(encodeURIComponent).join('/')}`; }

function htmlPages(root) {
  const out = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(path.join(root, dir), { withFileTypes: true })) {
      const rel = dir ? path.join(dir, e.name) : e.name;
      if (e.isDirectory()) walk(rel); // symbolic links are not followed: they only repeat pages
      else if (e.isFile() && e.name.endsWith('.html')) out.push(rel);
    }
  };
  walk('');
  return out.sort();
}

// In a self-test the page says what must happen: <meta name="ul-test-expect" content="fail=link,a11y ran=theme
// axe=nested-interactive">, axe naming the rules whose findings the a11y failure must include.
function expectations(root, page) {
  const html = fs.readFileSync(path.join(root, page), 'utf8');
  const m = html.match(/<meta name="ul-test-expect" content="([^"]*)">/);
  const want = { fail: new Set(), ran: new Set(), axe: new Set() };
  if (m) for (const part of m[1].split(/\s+/)) {
    const [k, v] = part.split('=');
    if (want[k] && v) v.split(',').forEach((x) => want[k].add(x));
  }
  return want;
}

function wants(root, page, check) {
  const want = expectations(root, page);
  return want.fail.has(check) || want.ran.has(check);
}

// A class page is one that the api.json beside it lists as a class.
function isClassPage(root, page) {
  try {
    const api = JSON.parse(fs.readFileSync(path.join(root, path.dirname(page), 'api.json'), 'utf8'));
    return api.some((e) => e.kind === 'class' && e.href === path.basename(page));
  } catch { return false; }
}

// Home, a class page (dark and light), the narrow layout with the drawer open, and the versions page
// at phone width. QUILLMARK_SHOT_ALL=1 also writes every page kind in every theme at both widths.
async function screenshots(tab, pages, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const shots = [];
  const home = pages.includes('index.html') ? 'index.html' : pages[0];
  const classPage = pages.find((p) => isClassPage(tab.root, p)) ||
    pages.find((p) => fs.readFileSync(path.join(tab.root, p), 'utf8').includes('/Docs Bar/Drawer Button'));
  const versionsPage = pages.find((p) => p.endsWith(`${path.sep}versions.html`) || p === 'versions.html');
  const themes = JSON.parse(fs.readFileSync(path.join(tab.root, home), 'utf8').match(/id="ul-themes"[^>]*>([^<]*)</)?.[1] || '[]').map((t) => t.id);
  const themeNamed = (name) => themes.find((t) => t.startsWith(name + ' ')) || '';
  const shot = async (page, file, { width = SHOT_WIDTH, theme = '', drawer = false } = {}) => {
    await tab.resize(width, WIDE.height);
    await tab.load(pageUrl(tab, page));
    await tab.eval(function (key) { if (key) localStorage.setItem('ul-theme', key); else localStorage.removeItem('ul-theme'); }, theme);
    await tab.load(null);
    if (drawer) { const s = await tab.eval(PAGE.survey); if (s.drawer.length) await tab.click(s.drawer[0].id); }
    await tab.screenshot(path.join(dir, file));
    shots.push(file);
  };
  if (home) await shot(home, 'site-home.png');
  if (classPage) {
    await shot(classPage, 'site-class.png');
    await shot(classPage, 'site-class-light.png', { theme: themeNamed('Light') });
    await shot(classPage, 'site-narrow-drawer.png', { width: NARROW_WIDTH, drawer: true });
  }
  if (versionsPage) await shot(versionsPage, 'site-versions-phone.png', { width: NARROW_WIDTH, theme: themeNamed('Light') });
  // QUILLMARK_SHOT_PAGES: pages (relative to the site, comma-separated) in every theme at a phone's width and at 1280 px.
  for (const page of (process.env.QUILLMARK_SHOT_PAGES || '').split(',').filter(Boolean)) {
    for (const theme of themes) for (const width of [PHONE.width, WIDE.width]) {
      await shot(page, `page-${page.split('/').join('_')}-${theme.split(' ')[0]}-${width}.png`, { width, theme });
    }
  }
  if (process.env.QUILLMARK_SHOT_ALL) {
    for (const page of visitor.kindSamples(tab.root, pages)) {
      for (const theme of themes) for (const width of [SHOT_WIDTH, NARROW_WIDTH]) {
        await shot(page, `all-${page.split(path.sep).join('_')}-${theme.split(' ')[0]}-${width}.png`, { width, theme });
      }
    }
  }
  await tab.resize(WIDE.width, WIDE.height);
  return shots;
}

async function main() {
  const argv = process.argv.slice(2);
  const selfTest = argv.includes('--self-test');
  const shotAt = argv.indexOf('--screenshots');
  const shotDir = shotAt >= 0 ? argv[shotAt + 1] : null;
  const siteArg = argv.find((a, i) => !a.startsWith('--') && (shotAt < 0 || i !== shotAt + 1));
  if (!siteArg || (shotAt >= 0 && !shotDir)) {
    console.log('usage: site_browser.js <site_dir> [--self-test | --screenshots <dir>]');
    return 2;
  }
  let root;
  try { root = fs.realpathSync(siteArg); } catch { console.log(`site_browser: ${siteArg} does not exist`); return 1; }
  const pages = htmlPages(root);
  if (pages.length === 0) {
    console.log(`site_browser: note: ${root} has no .html pages yet; nothing to check`);
    return 0;
  }

  const server = await startServer(root);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = new Browser();
  let failed = 0;
  try {
    browser.start();
    const tab = new Tab(browser, origin);
    tab.root = root;
    await tab.open();
    if (shotDir) {
      for (const s of await screenshots(tab, pages, shotDir)) console.log(`site_browser: wrote ${path.join(shotDir, s)}`);
      return 0;
    }
    const notes = new Map();
    // axe-core runs once per kind of page (in every theme); in a self-test on the pages that ask for it.
    const a11yPages = new Set(selfTest ? pages.filter((p) => wants(root, p, 'a11y')) : visitor.kindSamples(root, pages));
    // The phone's layout without the script: once per kind of page as well.
    const phonePages = new Set(selfTest ? pages.filter((p) => wants(root, p, 'phone')) : visitor.kindSamples(root, pages));
    for (const page of pages) {
      tab.problems = [];
      let ran = new Set();
      try { ran = await checkPage(tab, root, page, notes); } catch (e) { tab.problem('error', e.message); }
      if (!selfTest || wants(root, page, 'html')) {
        try {
          for (const p of await visitor.htmlProblems(path.join(root, page))) tab.problem('html', p);
          ran.add('html');
        } catch (e) { tab.problem('error', e.message); }
      }
      if (a11yPages.has(page)) {
        try { await checkA11y(tab, page); ran.add('a11y'); } catch (e) { tab.problem('error', `accessibility: ${e.message}`); }
      }
      if (phonePages.has(page)) {
        try {
          for (const p of await visitor.navigationOverTextWithoutScript(tab, pageUrl(tab, page), PHONE.width, PHONE.height)) {
            tab.problem('phone', `without the script at ${PHONE.width} px ${p}`);
          }
          ran.add('phone');
        } catch (e) { tab.problem('error', `phone layout: ${e.message}`); }
        await tab.resize(WIDE.width, WIDE.height);
      }
      // Summary tables at a phone's width and a wide one: on every page that has them.
      if (selfTest ? wants(root, page, 'tables') : fs.readFileSync(path.join(root, page), 'utf8').includes('func_table')) {
        try {
          const found = await visitor.tableProblems(tab, pageUrl(tab, page));
          if (found) {
            ran.add('tables');
            for (const p of found) tab.problem('tables', p);
          }
        } catch (e) { tab.problem('error', `tables: ${e.message}`); }
        await tab.resize(WIDE.width, WIDE.height);
      }
      let bad = tab.problems;
      if (selfTest) {
        const want = expectations(root, page);
        const kinds = new Set(tab.problems.map((p) => p.split(':')[0]));
        bad = [...[...want.fail].filter((k) => !kinds.has(k)).map((k) => `expected a ${k} failure, none seen`),
               ...tab.problems.filter((p) => !want.fail.has(p.split(':')[0])),
               ...[...want.ran].filter((c) => !ran.has(c)).map((c) => `check ${c} did not run`),
               ...[...want.axe].filter((id) => !tab.problems.some((p) => p.startsWith('a11y:') && p.includes(` ${id}: `)))
                 .map((id) => `expected a finding of the axe rule ${id}, none seen`)];
      }
      console.log(`${bad.length ? 'FAIL' : 'ok  '} ${page} [${[...ran].join(' ')}]`);
      for (const p of bad) console.log(`       ${p}`);
      if (bad.length) failed++;
    }
    for (const [check, n] of notes) console.log(`site_browser: note: ${check} skipped on ${n} of ${pages.length} pages (no hooks for it there)`);
    let checks = pages.length;
    if (!selfTest) {
      tab.problems = [];
      let place = null;
      try { place = await visitor.checkVersionPlace(tab, root, pages); } catch (e) { place = { page: '', problems: [e.message] }; }
      if (place) {
        checks++;
        const bad = [...place.problems, ...tab.problems];
        console.log(`${bad.length ? 'FAIL' : 'ok  '} version switcher keeps the page (${place.page}) [version]`);
        for (const p of bad) console.log(`       ${p}`);
        if (bad.length) failed++;
      }
    }
    if (!selfTest && pages.includes('index.html')) {
      // With the script disabled, every docs page of every version is still reached by links.
      for (const width of [WIDE.width, NARROW_WIDTH]) {
        checks++;
        tab.problems = [];
        let missed = [];
        try { missed = await visitor.unreachedWithoutScript(tab, root, pages, width, WIDE.height); } catch (e) { tab.problem('error', e.message); }
        const bad = [...tab.problems.filter((p) => !p.startsWith('request') && !p.startsWith('console')),
                     ...missed.map((p) => `no-script: ${p} is not reached by a visible link`)];
        console.log(`${bad.length ? 'FAIL' : 'ok  '} without the page script at ${width} px [links]`);
        for (const p of bad.slice(0, 20)) console.log(`       ${p}`);
        if (bad.length) failed++;
      }
    }
    console.log(`${checks - failed} passed, ${failed} failed`);
  } finally {
    await browser.close();
    server.close();
  }
  return failed ? 1 : 0;
}

if (require.main === module) {
  main().then((code) => process.exit(code), (e) => { console.log(`site_browser: ${e.message || e}`); process.exit(1); });
}

module.exports = { Browser, Tab, startServer };
