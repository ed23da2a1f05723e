// The checks of a built site that need more than one page or a library of their own: HTML validity
// (html-validate), accessibility in every theme (axe-core), reachability without the page script, and
// a phone's layout without it.
// site_browser.js runs them; the libraries are pinned in package.json beside this file and installed
// by scripts/install-deps (npm ci).
'use strict';
const fs = require('fs');
const path = require('path');

function library(name) {
  try { return require(name); } catch {
    throw new Error(`${name} is not installed: run "npm ci" in ${__dirname} (scripts/install-deps does)`);
  }
}

// ---- HTML validity ---------------------------------------------------------------------------------

// The recommended rules, less the purely stylistic ones. Ids follow the HTML standard (non-empty, no
// white space): the reference pages name a destructor's anchor after it ("~Shape").
const HTML_RULES = {
  extends: ['html-validate:recommended'],
  rules: {
    'no-inline-style': 'off',          // the framework's inline SVG icons carry their fill as a style
    'void-style': 'off',
    'no-trailing-whitespace': 'off',
    'prefer-tbody': 'off',
    'attr-quotes': 'off',
    'valid-id': ['error', { relaxed: true }],
    // A reference page's title names its type whole, and a specialisation's name runs long.
    'long-title': 'off',
    // A reference page's title is the engine's paragraph, made a heading of level one by its role.
    'prefer-native-element': ['error', { exclude: ['heading'] }],
  },
};

let validator = null;

async function htmlProblems(file) {
  if (!validator) {
    const { HtmlValidate } = library('html-validate');
    validator = new HtmlValidate(HTML_RULES);
  }
  const report = await validator.validateString(fs.readFileSync(file, 'utf8'), file);
  const out = [];
  for (const result of report.results) {
    for (const m of result.messages) if (m.severity === 2) out.push(`line ${m.line}: ${m.message} [${m.ruleId}]`);
  }
  return out;
}

// ---- Accessibility -----------------------------------------------------------------------------------

let axeSource = null;

// Violations of the page as it stands now (theme, width, open dialog or drawer as the caller left them).
// Minor findings are left to taste; every page has one main heading, so a missing one counts.
async function a11yProblems(tab, label) {
  if (!axeSource) axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js', { paths: [__dirname] }), 'utf8');
  const loaded = await tab.send('Runtime.evaluate', { expression: `${axeSource}\n;typeof axe`, returnByValue: true });
  if (!loaded.result || loaded.result.value !== 'object') return [`${label}: axe-core did not load`];
  const found = await tab.eval(async function () {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.slice(0, 3).map((n) => n.target.join(' ')) }));
  });
  return found.filter((v) => v.impact !== 'minor').map((v) => `${label}: ${v.impact} ${v.id}: ${v.help} (${v.nodes.join(', ')})`);
}

// The kind of a page, for running axe once per kind: its body class, and for a reference page what
// the version's api.json and topics.json say it is.
function pageKind(root, page) {
  const html = fs.readFileSync(path.join(root, page), 'utf8');
  const body = (html.match(/<body class="([^"]*)"/) || [])[1] || 'page';
  if (body !== 'doc_page') return body;
  const listed = (name) => {
    try { return JSON.parse(fs.readFileSync(path.join(root, path.dirname(page), name), 'utf8')); } catch { return []; }
  };
  const entry = listed('api.json').find((e) => e.href === path.basename(page));
  if (entry) return `doc_page ${entry.kind}`;
  return listed('topics.json').some((t) => t.href === path.basename(page)) ? 'doc_page topic' : 'doc_page other';
}

function kindSamples(root, pages) {
  const seen = new Map();
  for (const p of pages) { const k = pageKind(root, p); if (!seen.has(k)) seen.set(k, p); }
  return [...seen.values()];
}

// ---- Without the page script -------------------------------------------------------------------------

// Every link one can see and follow on the page, resolved, without fragments.
const visibleLinks = function () {
  const out = new Set();
  for (const a of document.querySelectorAll('a[href]')) {
    if (!a.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true })) continue;
    const r = a.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) continue;
    const u = new URL(a.getAttribute('href'), document.baseURI);
    u.hash = '';
    out.add(u.href);
  }
  return [...out];
};

// From the home page, following only links a visitor can see with the script disabled, at the given
// width: the docs pages of every version that were not reached.
async function unreachedWithoutScript(tab, root, pages, width, height) {
  const wanted = new Set(pages.filter((p) => /(^|\/)docs\//.test(p.split(path.sep).join('/'))).map((p) => p.split(path.sep).join('/')));
  await tab.send('Emulation.setScriptExecutionDisabled', { value: true });
  await tab.resize(width, height);
  const seen = new Set(['index.html']);
  const queue = ['index.html'];
  try {
    while (queue.length) {
      const page = queue.shift();
      await tab.load(`${tab.origin}/${page}`);
      for (const href of await tab.eval(visibleLinks)) {
        if (!href.startsWith(tab.origin + '/')) continue;
        let rel = decodeURIComponent(new URL(href).pathname.slice(1));
        if (rel === '' || rel.endsWith('/')) rel += 'index.html';
        if (!rel.endsWith('.html') || seen.has(rel) || !fs.existsSync(path.join(root, rel))) continue;
        seen.add(rel);
        queue.push(rel);
      }
    }
  } finally {
    await tab.send('Emulation.setScriptExecutionDisabled', { value: false });
  }
  // docs/latest/ repeats the newest version: reaching it there counts as reaching it.
  const reached = new Set([...seen].map((p) => {
    const m = p.match(/^(.*\/docs\/)latest\/(.*)$/);
    if (!m) return p;
    const real = path.relative(root, fs.realpathSync(path.join(root, p))).split(path.sep).join('/');
    return real;
  }));
  return [...wanted].filter((p) => !reached.has(p)).sort();
}

// ---- A phone without the page script ---------------------------------------------------------------

// Boxes of the navigation (every element shown outside the page's main content, which does not hold it)
// that lie over a line of the main content's text, at the current scroll position (the top of the page).
const navigationOverText = function () {
  const main = document.querySelector('main, [role="main"]');
  if (!main) return ['the page has no main content'];
  const shown = (el) => el.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true });
  const lines = [];
  const walker = document.createTreeWalker(main, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.textContent.trim() || !node.parentElement || !shown(node.parentElement)) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    for (const r of range.getClientRects()) if (r.width > 0 && r.height > 0) lines.push({ r, text: node.textContent.trim() });
  }
  const name = (el) => el.tagName.toLowerCase() + (el.id ? `#${el.id}` : '') +
    (el.classList.length ? `.${[...el.classList].join('.')}` : '') + (el.getAttribute('data-ul') ? `[${el.getAttribute('data-ul')}]` : '');
  const out = [];
  for (const el of document.body.querySelectorAll('*')) {
    if (main.contains(el) || el.contains(main) || !shown(el)) continue;
    const b = el.getBoundingClientRect();
    if (b.width <= 0 || b.height <= 0) continue;
    // One pixel of slack: boxes that only touch a line's edge do not hide it.
    const hit = lines.find(({ r }) => b.left < r.right - 1 && r.left < b.right - 1 && b.top < r.bottom - 1 && r.top < b.bottom - 1);
    if (hit) {
      out.push(`${name(el)} lies over the text "${hit.text.slice(0, 40)}"`);
      if (out.length >= 5) break;
    }
  }
  return out;
};

// With the script disabled at a phone's width, the navigation is drawn above or below the main content,
// never over its text.
async function navigationOverTextWithoutScript(tab, url, width, height) {
  await tab.send('Emulation.setScriptExecutionDisabled', { value: true });
  try {
    await tab.resize(width, height);
    await tab.load(url);
    return await tab.eval(navigationOverText);
  } finally {
    await tab.send('Emulation.setScriptExecutionDisabled', { value: false });
  }
}

// ---- Summary tables ---------------------------------------------------------------------------------------

// The rows of the reference pages' summary tables as a reader sees them now: the names of which less
// than half can be seen (the viewport and every box that clips or scrolls them, at its start), and the
// descriptions that start beyond the right edge of what can be seen.
const tableRows = function () {
  const seen = (el) => {
    let left = 0, right = window.innerWidth;
    for (let a = el.parentElement; a && a !== document.documentElement; a = a.parentElement) {
      if (getComputedStyle(a).overflowX === 'visible') continue;
      const r = a.getBoundingClientRect();
      left = Math.max(left, r.left);
      right = Math.min(right, r.right);
    }
    return { left, right };
  };
  const text = (el) => el.textContent.replace(/\s+/g, ' ').trim();
  const out = { rows: 0, hidden: [], offscreen: [] };
  for (const tr of document.querySelectorAll('table.func_table tr, table.enum_values tr')) {
    const cells = tr.querySelectorAll(':scope > td');
    if (cells.length < 2 || !tr.checkVisibility()) continue;
    out.rows++;
    const enumRow = !!tr.closest('table.enum_values');
    const name = (enumRow ? cells[0] : cells[1].querySelector('.hl_member_name')) || cells[1];
    const range = document.createRange();
    range.selectNodeContents(name);
    const box = seen(name);
    let all = 0, visible = 0;
    for (const r of range.getClientRects()) {
      all += r.width;
      visible += Math.max(0, Math.min(r.right, box.right) - Math.max(r.left, box.left));
    }
    if (all > 0 && visible < all / 2) out.hidden.push(`${text(name).slice(0, 60)} (${Math.round(100 * visible / all)} % seen)`);
    const description = enumRow ? null : cells[2];
    if (description && text(description) && description.getBoundingClientRect().left >= seen(description).right - 1) {
      out.offscreen.push(text(name).slice(0, 60));
    }
  }
  return out;
};

// At a phone's width every summary row's name is at least half in view without scrolling sideways; at
// a wide one every description starts in view. Problems as lines; null when the page has no such table.
async function tableProblems(tab, url) {
  const out = [];
  let rows = 0;
  for (const width of [375, 1280]) {
    await tab.resize(width, 900);
    await tab.load(url);
    const r = await tab.eval(tableRows);
    rows += r.rows;
    const list = (items) => items.slice(0, 3).join('; ') + (items.length > 3 ? `; and ${items.length - 3} more` : '');
    if (r.hidden.length) out.push(`at ${width} px ${r.hidden.length} of ${r.rows} rows show less than half of their name: ${list(r.hidden)}`);
    if (r.offscreen.length) out.push(`at ${width} px ${r.offscreen.length} of ${r.rows} rows start their description off the page: ${list(r.offscreen)}`);
  }
  return rows ? out : null;
}

// ---- The version switcher ---------------------------------------------------------------------------

const VERSION_PAGE = {
  versionHeader: function () {
    const h = document.querySelector('#ul-version-switcher [data-ul$="/Switcher Header"]');
    return h ? h.textContent.replace(/\s+/g, ' ').trim() : '';
  },

  // The switcher's header and the option of a version, marked for clicks.
  versionHooks: function (label) {
    const h = document.querySelector('#ul-version-switcher [data-ul$="/Switcher Header"]');
    const o = [...document.querySelectorAll('[data-ul*="/Version Options/"]')].find((el) => el.getAttribute('data-ul').endsWith('/' + label));
    if (!h || !o) return null;
    h.dataset.utId = 'vh'; o.dataset.utId = 'vo';
    return { header: 'vh', option: 'vo' };
  },

};

// The version switcher of a page in an older version leads to the same page in the newest, and under
// docs/latest/ it names the newest version. Checked once, on a page that both versions have.
async function checkVersionPlace(tab, root, pages) {
  const m = pages.map((p) => p.split(path.sep).join('/').match(/^(.*\/docs\/)([^/]+)\/([^/]+\.html)$/)).filter(Boolean);
  const latestDir = m.find((x) => fs.existsSync(path.join(root, x[1], 'latest')));
  if (!latestDir) return null;
  const newest = path.basename(fs.realpathSync(path.join(root, latestDir[1], 'latest')));
  const older = m.find((x) => x[2] !== newest && x[1] === latestDir[1] && fs.existsSync(path.join(root, x[1], newest, x[3])));
  if (!older) return null;
  const problems = [];
  await tab.load(`${tab.origin}/${older[1]}latest/${older[3]}`);
  const shown = await tab.eval(VERSION_PAGE.versionHeader);
  if (!shown.includes(newest)) problems.push(`under docs/latest/ the switcher shows "${shown}", not the newest version ${newest}`);
  await tab.load(`${tab.origin}/${older[0]}`);
  const ids = await tab.eval(VERSION_PAGE.versionHooks, newest);
  if (!ids || !(await tab.click(ids.header)) || !(await tab.click(ids.option))) {
    problems.push(`the switcher on ${older[0]} offers no option ${newest} to click`);
  } else {
    const want = `/${older[1]}${newest}/${older[3]}`;
    let at = '';
    for (let i = 0; i < 40 && at !== want; i++) {
      await new Promise((ok) => setTimeout(ok, 100));
      try { at = await tab.eval(function () { return location.pathname; }); } catch { /* between pages */ }
    }
    if (at !== want) problems.push(`choosing ${newest} on ${older[0]} went to ${at}, not ${want}`);
  }
  return { page: older[0], problems };
}

module.exports = { htmlProblems, a11yProblems, kindSamples, pageKind, unreachedWithoutScript, navigationOverTextWithoutScript,
                   checkVersionPlace, tableProblems };
