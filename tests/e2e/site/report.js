// Tells the test server what reached this page: its load, keys, mouse buttons, context menus.
// Reports are sent one after another, so the server gets them in the order they happened.
(function () {
  var queue = Promise.resolve();

  function report(data) {
    data.page = location.pathname + location.search;
    var body = JSON.stringify(data);
    queue = queue.then(function () {
      return fetch("/report", {method: "POST", headers: {"Content-Type": "application/json"},
                               body: body}).catch(function () {});
    });
  }
  window.reportToServer = report;

  addEventListener("keydown", function (e) {
    report({type: "keydown", key: e.key, ctrlKey: e.ctrlKey, shiftKey: e.shiftKey,
            scrollY: scrollY, overflow: document.documentElement.style.overflow});
  }, true);
  ["mousedown", "mouseup", "click", "dblclick", "auxclick", "contextmenu"].forEach(function (type) {
    addEventListener(type, function (e) {
      report({type: type, button: e.button, detail: e.detail});
    }, true);
  });
  addEventListener("load", function () {
    report({type: "load", title: document.title, cookie: document.cookie});
  });
})();
