/* Fixture driver of the headless-browser test: optionally picks a theme or presses a switcher with the
   keyboard, then writes what the page shows into a results element for the dumped DOM. */
(function () {
  "use strict";
  var params = new URLSearchParams(location.search);

  function finish(extra) {
    var lmd = document.querySelector(".lmd");
    var settings = document.querySelector("[data-ul-dialog]");
    var results = {
      theme: document.documentElement.getAttribute("data-theme"),
      markdown: lmd ? lmd.innerHTML : null,
      injected: window.__ulInjected || 0,
      overflow: document.documentElement.scrollWidth - window.innerWidth,
      width: window.innerWidth,
      currentRow: ((document.querySelector("li.ul-s-selected a") || {}).textContent || "").trim(),
      crumb: ((document.querySelector("#ul-docs-bar a:last-child span") || {}).textContent || ""),
      crumbShown: !!document.querySelector("#ul-docs-bar a:not(.ul-hidden):last-child span") &&
        document.querySelectorAll("#ul-docs-bar .ul-hidden").length === 0,
      settingsOpen: settings ? !settings.classList.contains("ul-hidden") : null,
      versions: Array.prototype.map.call(document.querySelectorAll(".version_topics:not([hidden]), .version_api:not([hidden])"),
        function (el) { return el.getAttribute("data-version"); }),
      selectedVersion: Array.prototype.map.call(document.querySelectorAll("[data-ul*=\"/Version Options/\"].ul-s-selected"),
        function (el) { return el.getAttribute("data-ul").split("/").pop(); }).join(","),
      themeOptions: Array.prototype.map.call(document.querySelectorAll("[data-ul-theme]:not(.ul-hidden)"),
        function (el) { return el.getAttribute("data-ul-theme"); })
    };
    for (var k in extra) results[k] = extra[k];
    var pre = document.createElement("pre");
    pre.id = "ul-test-results";
    pre.textContent = JSON.stringify(results);
    document.body.appendChild(pre);
  }

  function key(el, name) {
    el.dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true }));
  }

  window.addEventListener("load", function () {
    var extra = {};
    var theme = params.get("theme");
    if (theme) {
      document.querySelector("[data-ul-open]").click();
      var option = document.querySelector("[data-ul-theme=\"" + CSS.escape(theme) + "\"]");
      if (option) option.click();
      extra.settingsOpenedByClick = !document.querySelector("[data-ul-dialog]").classList.contains("ul-hidden");
      document.querySelector("[data-ul-close]").click();
    }
    if (params.get("keys")) {
      var header = document.querySelector("#ul-api-switcher [data-ul]");
      header.focus();
      extra.focusable = document.activeElement === header;
      key(header, "Enter");
      var tray = header.nextElementSibling;
      extra.trayOpenedByEnter = !tray.classList.contains("ul-hidden");
      key(header, "Enter");
      extra.trayClosedByEnter = tray.classList.contains("ul-hidden");
      var projects = document.querySelector("[data-ul$=\"/Projects Button\"]");
      // The menu's button is the trigger's face; its links are outside every button.
      var face = projects.querySelector("[role=\"button\"]") || projects;
      extra.menuLinksOutsideButtons = projects.getAttribute("role") === null &&
        Array.prototype.every.call(projects.querySelectorAll("a[href]"), function (a) { return !a.closest("[role=\"button\"]"); });
      face.focus();
      key(face, " ");
      extra.menuOpenClass = projects.classList.contains("ul-menu-open") && face.getAttribute("aria-expanded") === "true";
      key(face, "Escape");
      extra.menuClosedByEscape = !projects.classList.contains("ul-menu-open") && document.activeElement === face;
    }
    if (params.get("drawer")) {
      var sidebar = document.getElementById("ul-doc-sidebar");
      var button = document.querySelector("[data-ul$=\"/Drawer Button\"]");
      extra.drawerHiddenFirst = getComputedStyle(sidebar).display === "none";
      button.click();
      extra.drawerShown = extra.drawerHiddenFirst && getComputedStyle(sidebar).display !== "none" &&
        button.getAttribute("aria-expanded") === "true";
      key(document.body, "Escape");
      extra.drawerClosedByEscape = getComputedStyle(sidebar).display === "none" &&
        button.getAttribute("aria-expanded") === "false";
    }
    var pick = params.get("pick");
    if (pick) {
      var option = document.querySelector("[data-ul$=\"/Version Options/" + pick + "\"]");
      if (option) option.click();
      extra.hash = location.hash;
    }
    setTimeout(function () { finish(extra); }, 400);
  });
})();
