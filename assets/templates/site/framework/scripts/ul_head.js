/* The head part of the site's page script, loaded without defer so that it runs before the page is
   drawn: the reader's stored theme (when the site still has it), and the mark "ul-js" that tells the
   stylesheet the page script runs (without it, trays and the drawer's contents stay open). The rest
   of the page script (ul_shell.js) is deferred. */
(function () {
  "use strict";
  var root = document.documentElement;
  root.classList.add("ul-js");
  var key = "";
  try { key = localStorage.getItem("ul-theme") || ""; } catch (e) { return; }
  if (!key) return;
  var list = document.getElementById("ul-themes");
  if (list) {
    try {
      var known = JSON.parse(list.textContent || "[]").some(function (t) { return t && t.id === key; });
      if (!known) return;
    } catch (e) { /* an unreadable list does not stop the choice */ }
  }
  root.setAttribute("data-theme", key);
})();
