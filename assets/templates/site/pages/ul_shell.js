/* Behaviour of the site's pages, read from the hooks of the emitted HTML: menus and option trays
   ("ul-hidden"), dialogs (data-ul-dialog, data-ul-open, data-ul-close, "ul-backdrop"), the state classes
   of the generated variants, the theme switch, the version switch of the docs index, and the Markdown
   blocks ("lmd"), rendered with the vendored marked and sanitised with DOMPurify. No network access:
   the two libraries are loaded from the site's own vendor folder when the page has not loaded them.
   Load this file deferred in the head; its head part (ul_head.js, not deferred) applies the stored
   theme before the page is drawn. */
(function () {
  "use strict";

  // A page that names this file twice is wired once, else every click would toggle twice.
  if (window.__ulShell) return;
  window.__ulShell = true;

  var doc = document;
  var root = doc.documentElement;
  root.classList.add("ul-js");  // also set by the head part; a page without it still gets the mark
  var HIDDEN = "ul-hidden";
  var SELECTED = "ul-s-selected";
  var THEME_KEY = "ul-theme";
  var PROVENANCE = "UlProvenance (lumora-static)";
  var THEME_LIST = "/Theme List/";
  var VERSION_OPTIONS = "/Version Options/";
  var script = doc.currentScript;
  var vendorBase = new URL("../vendor/", (script && script.src) || location.href).href;

  // ---- Themes ---------------------------------------------------------------------------------------

  function readStored() {
    try { return localStorage.getItem(THEME_KEY) || ""; } catch (e) { return ""; }
  }

  function store(key) {
    try { localStorage.setItem(THEME_KEY, key); } catch (e) { /* private mode: the choice lasts one page */ }
  }

  // The themes list: a JSON script element or attribute from the page template, else the theme options.
  function themeKeys() {
    var keys = [];
    var holder = doc.getElementById("ul-themes") || doc.querySelector("[data-ul-themes]");
    if (holder) {
      try {
        var list = JSON.parse(holder.getAttribute("data-ul-themes") || holder.textContent || "[]");
        list.forEach(function (t) { if (t && typeof t.id === "string" && t.id !== PROVENANCE) keys.push(t.id); });
      } catch (e) { keys = []; }
    }
    if (!keys.length) {
      themeOptions().forEach(function (el) { keys.push(el.getAttribute("data-ul-theme")); });
    }
    return keys;
  }

  function themeOptions() {
    return Array.prototype.slice.call(doc.querySelectorAll("[data-ul-theme]"));
  }

  function applyTheme(key) {
    if (key) root.setAttribute("data-theme", key);
    themeOptions().forEach(function (el) {
      el.setAttribute("aria-pressed", el.getAttribute("data-ul-theme") === key ? "true" : "false");
    });
  }

  function selectTheme(key) {
    applyTheme(key);
    store(key);
  }

  // Before the page is drawn: the stored theme, or the one the page was written with.
  var startTheme = readStored() || root.getAttribute("data-theme") || "";
  if (startTheme) root.setAttribute("data-theme", startTheme);

  function wireThemes() {
    // Theme options are the buttons of the settings menu's theme list, keyed by the last path segment.
    Array.prototype.forEach.call(doc.querySelectorAll("[data-ul]"), function (el) {
      var path = el.getAttribute("data-ul");
      var at = path.lastIndexOf(THEME_LIST);
      if (at < 0) return;
      var key = path.slice(at + THEME_LIST.length);
      if (key === PROVENANCE) { el.classList.add(HIDDEN); return; }
      el.setAttribute("data-ul-theme", key);
    });
    var keys = themeKeys();
    themeOptions().forEach(function (el) {
      if (keys.indexOf(el.getAttribute("data-ul-theme")) < 0) el.classList.add(HIDDEN);
    });
    var current = root.getAttribute("data-theme") || "";
    if (keys.length && keys.indexOf(current) < 0) {
      current = root.getAttribute("data-default-theme") || keys[0];
    }
    applyTheme(current);
  }

  // ---- Paths, trays and state classes -----------------------------------------------------------------

  function pathOf(el) { return (el && el.getAttribute("data-ul")) || ""; }
  function endsWith(text, suffix) { return text.slice(-suffix.length) === suffix; }

  // The state class a trigger carries while its tray or dialog is open, and where it carries it.
  function stateOf(el) {
    var path = pathOf(el);
    if (endsWith(path, "/Projects Button") || endsWith(path, "/Socials Button")) return { cls: "ul-menu-open", on: el };
    if (endsWith(path, "/Settings Button")) return { cls: "ul-settings-open", on: el };
    if (endsWith(path, "/Drawer Button")) return { cls: "ul-drawer-open", on: root };
    return null;
  }

  // A trigger's tray: a hidden element inside it (a titlebar menu) or right after it (switcher options).
  function findTray(el) {
    var child = el.firstElementChild;
    for (; child; child = child.nextElementSibling) if (child.classList.contains(HIDDEN)) return child;
    for (var next = el.nextElementSibling; next; next = next.nextElementSibling) {
      if (next.classList.contains(HIDDEN)) return next;
      if (next.hasAttribute("data-ul")) break;
    }
    return null;
  }

  var trays = [];  // {trigger, tray, menu, control}

  // A menu's links sit inside its trigger, and links inside a button are controls within a control: the
  // trigger's own face (everything but the tray) becomes the button instead, in a span of its own.
  function menuFace(el, tray) {
    var face = doc.createElement("span");
    face.setAttribute("data-ul-face", "");
    while (el.firstChild && el.firstChild !== tray) face.appendChild(el.firstChild);
    el.insertBefore(face, el.firstChild);
    face.setAttribute("role", "button");
    face.setAttribute("tabindex", "0");
    if (tray.id) face.setAttribute("aria-controls", tray.id);
    el.setAttribute("data-ul-menu", "");
    return face;
  }

  function setOpen(entry, open) {
    entry.tray.classList.toggle(HIDDEN, !open);
    entry.control.setAttribute("aria-expanded", open ? "true" : "false");
    var state = stateOf(entry.trigger);
    if (state) state.on.classList.toggle(state.cls, open);
  }

  function isOpen(entry) { return !entry.tray.classList.contains(HIDDEN); }

  function closeMenus(except) {
    trays.forEach(function (entry) { if (entry.menu && entry !== except && isOpen(entry)) setOpen(entry, false); });
  }

  function wireTrays() {
    Array.prototype.forEach.call(doc.querySelectorAll("[data-ul]"), function (el) {
      if (el.hasAttribute("data-ul-open") || el.hasAttribute("data-ul-close") || el.hasAttribute("data-ul-theme")) return;
      var tray = findTray(el);
      if (!tray) return;
      var menu = tray.parentElement === el;
      var entry = { trigger: el, tray: tray, menu: menu, control: menu ? menuFace(el, tray) : el };
      trays.push(entry);
      tray.setAttribute("data-ul-tray", "");
      entry.control.setAttribute("aria-expanded", "false");
      el.addEventListener("click", function (event) {
        if (entry.menu && tray.contains(event.target)) return;  // a link inside the menu
        var open = !isOpen(entry);
        if (entry.menu) closeMenus(entry);
        setOpen(entry, open);
      });
    });
  }

  var drawerButtons = [];
  var drawerToggle = null;  // the button that opened the drawer; focus goes back to it

  function focusables(box) {
    return Array.prototype.filter.call(box.querySelectorAll("a[href], button, [tabindex]"), function (item) {
      return item.getAttribute("tabindex") !== "-1" && !item.closest("." + HIDDEN) && !item.closest("[hidden]") &&
        item.offsetParent !== null;
    });
  }

  function setDrawer(open, toggle) {
    var wasOpen = root.classList.contains("ul-drawer-open");
    root.classList.toggle("ul-drawer-open", open);
    drawerButtons.forEach(function (el) { el.setAttribute("aria-expanded", open ? "true" : "false"); });
    var sidebar = doc.getElementById("ul-doc-sidebar");
    if (open && !wasOpen) {
      drawerToggle = toggle || drawerButtons[0] || null;
      var inside = sidebar ? focusables(sidebar) : [];
      var current = sidebar && sidebar.querySelector("[aria-current=\"page\"]");
      if (current && inside.indexOf(current) >= 0) current.focus(); else if (inside.length) inside[0].focus();
    } else if (!open && wasOpen) {
      var back = drawerToggle;
      drawerToggle = null;
      if (back && back.offsetParent !== null) back.focus();
    }
  }

  // While the drawer is open, Tab moves between its links and its toggle only.
  function trapDrawerFocus(event) {
    var sidebar = doc.getElementById("ul-doc-sidebar");
    if (!sidebar) return false;
    var ring = focusables(sidebar);
    if (drawerToggle) ring.unshift(drawerToggle);
    if (!ring.length) return false;
    var at = ring.indexOf(event.target);
    var next = event.shiftKey ? (at <= 0 ? ring.length - 1 : at - 1) : (at < 0 || at === ring.length - 1 ? 0 : at + 1);
    event.preventDefault();
    ring[next].focus();
    return true;
  }

  function wireDrawer() {
    Array.prototype.forEach.call(doc.querySelectorAll("[data-ul]"), function (el) {
      if (!endsWith(pathOf(el), "/Drawer Button")) return;
      drawerButtons.push(el);
      el.setAttribute("aria-expanded", "false");
      el.addEventListener("click", function () { setDrawer(!root.classList.contains("ul-drawer-open"), el); });
    });
    // A link chosen in the drawer, or a click beside it, closes it.
    doc.addEventListener("click", function (event) {
      if (!root.classList.contains("ul-drawer-open") || !event.target.closest) return;
      var sidebar = doc.getElementById("ul-doc-sidebar");
      if (!sidebar || event.target.closest("#ul-drawer-button")) return;
      var link = event.target.closest("a[href]");
      if ((link && sidebar.contains(link)) || !sidebar.contains(event.target)) setDrawer(false);
    });
  }

  // The brand tab reads as the active tab while pointed at; without a page tab the renderer keeps it so.
  function wireBrand() {
    var bar = doc.getElementById("ul-titlebar");
    var brand = doc.getElementById("ul-brand");
    if (!bar || !brand || bar.classList.contains("ul-brand-active")) return;
    var on = function () { bar.classList.add("ul-brand-active"); };
    var off = function () { bar.classList.remove("ul-brand-active"); };
    brand.addEventListener("mouseenter", on);
    brand.addEventListener("focus", on);
    brand.addEventListener("mouseleave", off);
    brand.addEventListener("blur", off);
  }

  // ---- Dialogs ---------------------------------------------------------------------------------------

  var openDialog = null;  // {wrapper, opener}
  var dialogTitles = 0;

  function dialogNamed(name) {
    var all = doc.querySelectorAll("[data-ul-dialog]");
    for (var i = 0; i < all.length; i++) if (all[i].getAttribute("data-ul-dialog") === name) return all[i];
    return null;
  }

  function showDialog(name, opener) {
    var wrapper = dialogNamed(name);
    if (!wrapper) return;
    if (openDialog) hideDialog();
    wrapper.classList.remove(HIDDEN);
    var panel = wrapper.firstElementChild;
    if (panel) {
      panel.classList.remove(HIDDEN);
      panel.setAttribute("role", "dialog");
      panel.setAttribute("aria-modal", "true");
      // The dialog is named by its heading.
      var heading = panel.querySelector("h1, h2, h3");
      if (heading && !panel.hasAttribute("aria-labelledby")) {
        if (!heading.id) heading.id = "ul-dialog-title-" + (++dialogTitles);
        panel.setAttribute("aria-labelledby", heading.id);
      }
    }
    openDialog = { wrapper: wrapper, opener: opener };
    var state = opener && stateOf(opener);
    if (state) state.on.classList.add(state.cls);
    var focusable = wrapper.querySelector("[aria-pressed=\"true\"], [data-ul], a[href], button");
    if (focusable) focusable.focus();
  }

  function hideDialog() {
    if (!openDialog) return;
    var current = openDialog;
    openDialog = null;
    current.wrapper.classList.add(HIDDEN);
    var state = current.opener && stateOf(current.opener);
    if (state) state.on.classList.remove(state.cls);
    if (current.opener) current.opener.focus();
  }

  function wireDialogs() {
    doc.addEventListener("click", function (event) {
      var target = event.target;
      if (!target.closest) return;
      var opener = target.closest("[data-ul-open]");
      if (opener) { showDialog(opener.getAttribute("data-ul-open"), opener); return; }
      if (target.closest("[data-ul-close]")) { hideDialog(); return; }
      if (openDialog && target === openDialog.wrapper) { hideDialog(); return; }
      var option = target.closest("[data-ul-theme]");
      if (option) { selectTheme(option.getAttribute("data-ul-theme")); return; }
      var inMenu = false;
      trays.forEach(function (entry) { if (entry.menu && entry.trigger.contains(target)) inMenu = true; });
      if (!inMenu) closeMenus(null);
    });
  }

  // ---- Keyboard --------------------------------------------------------------------------------------

  function wireKeyboard() {
    Array.prototype.forEach.call(doc.querySelectorAll("[data-ul]"), function (el) {
      if (el.tagName === "BUTTON" || el.tagName === "A" || el.hasAttribute("data-ul-menu")) return;
      if (!el.hasAttribute("tabindex")) el.setAttribute("tabindex", "0");
      if (!el.hasAttribute("role")) el.setAttribute("role", "button");
    });
    doc.addEventListener("keydown", function (event) {
      var el = event.target;
      if ((event.key === "Enter" || event.key === " ") && el.getAttribute && el.getAttribute("role") === "button" &&
          (el.hasAttribute("data-ul") || el.hasAttribute("data-ul-face"))) {
        event.preventDefault();
        el.click();
        return;
      }
      if (event.key === "Tab" && !openDialog && root.classList.contains("ul-drawer-open")) {
        trapDrawerFocus(event);
        return;
      }
      if (event.key === "Tab" && openDialog) {
        // Focus stays inside the open dialog.
        var inside = Array.prototype.filter.call(openDialog.wrapper.querySelectorAll("a[href], [tabindex], button"),
          function (item) { return !item.closest("." + HIDDEN) && item.offsetParent !== null; });
        if (!inside.length) return;
        var first = inside[0], last = inside[inside.length - 1];
        if (event.shiftKey && (el === first || !openDialog.wrapper.contains(el))) { event.preventDefault(); last.focus(); }
        else if (!event.shiftKey && (el === last || !openDialog.wrapper.contains(el))) { event.preventDefault(); first.focus(); }
        return;
      }
      if (event.key === "Escape") {
        if (openDialog) { hideDialog(); return; }
        if (root.classList.contains("ul-drawer-open")) { setDrawer(false); return; }
        trays.forEach(function (entry) {
          if (entry.menu && isOpen(entry)) { setOpen(entry, false); entry.control.focus(); }
        });
        return;
      }
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        var box = el.closest && el.closest("[data-ul-tray], .ul-backdrop");
        if (!box) {
          // From a trigger whose tray is open, the arrow enters the tray.
          var entry = trays.filter(function (t) { return t.control === el && isOpen(t); })[0];
          if (!entry || event.key !== "ArrowDown") return;
          box = entry.tray;
        }
        var items = Array.prototype.filter.call(box.querySelectorAll("a[href], [data-ul]"), function (item) {
          return !item.closest("." + HIDDEN) && item.offsetParent !== null;
        });
        if (!items.length) return;
        var at = items.indexOf(el);
        var next = event.key === "ArrowDown" ? Math.min(items.length - 1, at + 1) : Math.max(0, at - 1);
        event.preventDefault();
        items[next].focus();
      }
    });
  }

  // ---- Current page and versions ---------------------------------------------------------------------

  // Two addresses name the same page when they differ only in query and fragment.
  function samePage(a) { return a.origin === location.origin && a.pathname === location.pathname; }

  function docsRoot() {
    var at = location.pathname.lastIndexOf("/docs/");
    return at < 0 ? "" : location.pathname.slice(0, at + 6);
  }

  function openTraysAround(el) {
    for (var node = el; node; node = node.parentElement) {
      if (node.hasAttribute && node.hasAttribute("data-ul-tray")) {
        trays.forEach(function (entry) { if (entry.tray === node && !entry.menu) setOpen(entry, true); });
      }
    }
  }

  // The sidebar row of this page carries the selection class that the generated variants style.
  function markCurrentRow() {
    var sidebar = doc.getElementById("ul-doc-sidebar");
    if (!sidebar) return null;
    var found = null;
    Array.prototype.forEach.call(sidebar.querySelectorAll("a[href]"), function (a) {
      if (found || a.getAttribute("href").indexOf("#") >= 0 || a.closest("[hidden]")) return;
      if (!samePage(a)) return;
      found = a;
    });
    if (!found) return null;
    var row = found.parentElement;
    var target = row && row.tagName === "LI" && row.firstElementChild === found ? row : found;
    target.classList.add(SELECTED);
    found.setAttribute("aria-current", "page");
    if (target === row) {
      Array.prototype.forEach.call(row.children, function (child) { child.classList.remove(HIDDEN); });
    }
    openTraysAround(found);
    return found;
  }

  function fillCrumbs(current) {
    var bar = doc.getElementById("ul-docs-bar");
    var base = docsRoot();
    if (!bar) return;
    var links = bar.querySelectorAll("a");  // the crumbs are the docs bar's only links
    if (links[0] && base) links[0].setAttribute("href", base + "index.html");
    if (!current || !doc.getElementById("ul-doc-content")) return;
    var parent = links[links.length - 1];
    if (!parent || parent === links[0]) return;
    var label = parent.querySelector("span");
    // A row holds a kind and a name on separate lines, or names its kind through the stylesheet; the
    // crumb reads them as one line, with a shortened name whole.
    var kind = (getComputedStyle(current, "::before").content.match(/^"(.+)"$/) || [])[1];
    var name = current.getAttribute("title") || current.textContent;
    if (label) label.textContent = ((kind ? kind + " " : "") + name).replace(/\s+/g, " ").trim();
    parent.setAttribute("href", location.pathname);
    Array.prototype.forEach.call(bar.querySelectorAll("." + HIDDEN), function (el) { el.classList.remove(HIDDEN); });
  }

  function versionOptions() {
    return Array.prototype.filter.call(doc.querySelectorAll("[data-ul]"), function (el) {
      return pathOf(el).indexOf(VERSION_OPTIONS) >= 0;
    });
  }

  function versionOf(el) {
    var path = pathOf(el);
    return path.slice(path.lastIndexOf(VERSION_OPTIONS) + VERSION_OPTIONS.length);
  }

  function showVersion(label) {
    var shown = false;
    Array.prototype.forEach.call(doc.querySelectorAll(".version_topics, .version_api"), function (block) {
      var match = block.getAttribute("data-version") === label;
      if (match) { block.removeAttribute("hidden"); shown = true; } else { block.setAttribute("hidden", ""); }
    });
    versionOptions().forEach(function (el) { el.classList.toggle(SELECTED, versionOf(el) === label); });
    var header = doc.querySelector("#ul-version-switcher [data-ul]");
    if (header) {
      Array.prototype.forEach.call(header.querySelectorAll("span"), function (span) {
        // The label is the span with text; icons are empty spans (or hold an inline SVG).
        if (span.children.length === 0 && span.textContent.trim()) span.textContent = "Version " + label;
      });
    }
    return shown;
  }

  // The page's place below its version folder ("shape.html"), and the version folder it is in.
  function placeInVersion() {
    var base = docsRoot();
    if (!base) return null;
    var rest = location.pathname.slice(base.length).split("/");
    if (rest.length < 2) return null;
    return { folder: decodeURIComponent(rest[0]), page: rest.slice(1).join("/") };
  }

  // The same page in another version when that version lists it (its API index or its topics),
  // else that version's entry on the docs index.
  function goToVersion(label, place) {
    var base = docsRoot() || "../";
    var fallback = base + "index.html#" + encodeURIComponent(label);
    if (!place || !place.page || !window.fetch) { location.href = fallback; return; }
    var folder = base + encodeURIComponent(label) + "/";
    var lists = ["api.json", "topics.json"].map(function (name) {
      return fetch(folder + name).then(function (r) { return r.ok ? r.json() : []; }).catch(function () { return []; });
    });
    Promise.all(lists).then(function (found) {
      var listed = found.some(function (list) {
        return Array.isArray(list) && list.some(function (e) { return e && e.href === place.page; });
      });
      location.href = listed ? folder + place.page + location.hash : fallback;
    });
  }

  function wireVersions() {
    var options = versionOptions();
    if (!options.length) return;
    var indexPage = !doc.getElementById("ul-doc-content");
    var current = "";
    var place = null;
    if (indexPage) {
      var wanted = decodeURIComponent(location.hash.slice(1));
      var visible = doc.querySelector(".version_topics:not([hidden]), .version_api:not([hidden])");
      current = wanted || (visible ? visible.getAttribute("data-version") : versionOf(options[0]));
      if (!showVersion(current) && visible) showVersion(current = visible.getAttribute("data-version"));
      trays.forEach(function (entry) {
        if (entry.tray.querySelector(".version_topics, .version_api")) setOpen(entry, true);
      });
    } else {
      place = placeInVersion();
      options.forEach(function (el) { if (place && place.folder === versionOf(el)) current = versionOf(el); });
      // docs/latest/ is the newest version, which the switcher lists first.
      if (!current && place && place.folder === "latest") current = versionOf(options[0]);
      if (current) showVersion(current);
    }
    options.forEach(function (el) {
      el.addEventListener("click", function () {
        var label = versionOf(el);
        if (indexPage) {
          showVersion(label);
          if (history.replaceState) history.replaceState(null, "", "#" + encodeURIComponent(label));
        } else if (label !== current) {
          goToVersion(label, place);
        }
      });
    });
  }

  // ---- Markdown --------------------------------------------------------------------------------------

  var vendorRequested = {};

  function loadVendor(file, ready) {
    if (vendorRequested[file]) { vendorRequested[file].push(ready); return; }
    vendorRequested[file] = [ready];
    var tag = doc.createElement("script");
    tag.src = vendorBase + file;
    var done = function () { vendorRequested[file].forEach(function (f) { f(); }); };
    tag.onload = done;
    tag.onerror = done;
    doc.head.appendChild(tag);
  }

  function withLibraries(then) {
    var need = [];
    if (!window.marked) need.push("marked.min.js");
    if (!window.DOMPurify) need.push("purify.min.js");
    var left = need.length;
    if (!left) { then(); return; }
    need.forEach(function (file) { loadVendor(file, function () { if (--left === 0) then(); }); });
  }

  // The emitter writes "<\/", "<\!" and "<\\" inside the script element; this undoes exactly that.
  function markdownSource(scriptEl) {
    return scriptEl.textContent.replace(/<\\([\/!\\])/g, "<$1");
  }

  function renderMarkdown() {
    var blocks = doc.querySelectorAll(".lmd > script[type=\"text/markdown\"]");
    if (!blocks.length) return;
    withLibraries(function () {
      var md = window.marked;
      var toHtml = md && (typeof md.parse === "function" ? md.parse : md.marked);
      var purify = window.DOMPurify;
      Array.prototype.forEach.call(blocks, function (scriptEl) {
        var text = markdownSource(scriptEl);
        var out = doc.createElement("div");
        out.className = "lmd-body";
        if (toHtml && purify && purify.sanitize) {
          out.innerHTML = purify.sanitize(toHtml.call(md, text));
        } else {
          // Without both libraries the text is shown as it is, never as unsanitised HTML.
          var pre = doc.createElement("pre");
          pre.textContent = text;
          out.appendChild(pre);
        }
        scriptEl.parentNode.replaceChild(out, scriptEl);
      });
    });
  }

  // ---- Start -----------------------------------------------------------------------------------------

  // The sticky bars' heights place the sidebar and the drawer below them.
  function measureBars() {
    var bar = doc.getElementById("ul-titlebar");
    var docsBar = doc.getElementById("ul-docs-bar");
    if (bar) root.style.setProperty("--ul-titlebar-height", bar.offsetHeight + "px");
    if (docsBar) root.style.setProperty("--ul-docs-bar-height", docsBar.offsetHeight + "px");
  }

  function start() {
    wireThemes();
    wireTrays();
    wireDrawer();
    wireBrand();
    wireDialogs();
    wireKeyboard();
    fillCrumbs(markCurrentRow());
    wireVersions();
    renderMarkdown();
    measureBars();
    window.addEventListener("resize", measureBars);
  }

  if (doc.readyState === "loading") doc.addEventListener("DOMContentLoaded", start);
  else start();
})();
