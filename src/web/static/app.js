// The web view's enhancements: live search that swaps in the service's results, and arrow-key
// navigation over every control and film for a TV remote. Pages work without it.
(function () {
  'use strict';

  var form = document.querySelector('form.controls');
  var results = document.getElementById('vysledky');
  if (form && results) {
    var search = form.querySelector('input[name=q]');
    var timer = 0;
    var sequence = 0;
    var address = function () {
      var params = new URLSearchParams();
      new FormData(form).forEach(function (value, key) {
        if (value !== '' && key !== 'strana') params.append(key, value);
      });
      return '/?' + params.toString();
    };
    var refresh = function () {
      var target = address();
      var mine = ++sequence;
      fetch(target + '&cast=vysledky', { credentials: 'same-origin' })
        .then(function (reply) {
          if (!reply.ok) throw new Error(String(reply.status));
          return reply.text();
        })
        .then(function (html) {
          if (mine !== sequence) return;
          results.innerHTML = html;
          history.replaceState(null, '', target);
        })
        .catch(function () {
          window.location.href = target;
        });
    };
    search.addEventListener('input', function () {
      clearTimeout(timer);
      timer = setTimeout(refresh, 200);
    });
    form.addEventListener('change', function (event) {
      if (event.target !== search) refresh();
    });
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      clearTimeout(timer);
      refresh();
    });
  }

  var focusable = function () {
    var all = document.querySelectorAll('a[href], button, input:not([type=hidden]), select');
    return Array.prototype.filter.call(all, function (element) {
      if (element.tabIndex < 0) return false;
      var box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0;
    });
  };

  // The nearest control beyond the focused one's edge in the direction, preferring those in line.
  var nearest = function (current, items, key) {
    var a = current.getBoundingClientRect();
    var best = null;
    var bestScore = Infinity;
    items.forEach(function (element) {
      if (element === current) return;
      var b = element.getBoundingClientRect();
      var main;
      var side;
      if (key === 'ArrowRight') {
        if (b.left < a.right - 1) return;
        main = b.left - a.right;
        side = Math.abs(b.top + b.height / 2 - (a.top + a.height / 2));
      } else if (key === 'ArrowLeft') {
        if (b.right > a.left + 1) return;
        main = a.left - b.right;
        side = Math.abs(b.top + b.height / 2 - (a.top + a.height / 2));
      } else if (key === 'ArrowDown') {
        if (b.top < a.bottom - 1) return;
        main = b.top - a.bottom;
        side = Math.abs(b.left + b.width / 2 - (a.left + a.width / 2));
      } else {
        if (b.bottom > a.top + 1) return;
        main = a.top - b.bottom;
        side = Math.abs(b.left + b.width / 2 - (a.left + a.width / 2));
      }
      var score = main + 3 * side;
      if (score < bestScore) {
        bestScore = score;
        best = element;
      }
    });
    return best;
  };

  var moveFocus = function (key) {
    var items = focusable();
    if (!items.length) return;
    var current = document.activeElement;
    var next;
    if (!current || items.indexOf(current) < 0) {
      next = document.querySelector('a.film') || items[0];
    } else {
      next = nearest(current, items, key);
      // At the end of a row of posters the focus goes on to the next film, or back to the previous.
      if (!next && (key === 'ArrowRight' || key === 'ArrowLeft')) {
        next = items[items.indexOf(current) + (key === 'ArrowRight' ? 1 : -1)];
      }
    }
    if (next) {
      next.focus();
      next.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    }
  };

  // Back from a film's page, the focus returns to that film (a remote has no pointer to find it).
  document.addEventListener('click', function (event) {
    var link = event.target.closest ? event.target.closest('a.film') : null;
    if (link) sessionStorage.setItem('vidorka-film', link.getAttribute('href'));
  });
  var navigation = performance.getEntriesByType ? performance.getEntriesByType('navigation')[0] : null;
  if (navigation && navigation.type === 'back_forward') {
    var opened = sessionStorage.getItem('vidorka-film');
    Array.prototype.forEach.call(document.querySelectorAll('a.film'), function (link) {
      if (link.getAttribute('href') === opened) link.focus();
    });
  }

  document.addEventListener('keydown', function (event) {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    var key = event.key;
    var target = event.target;
    if (key === 'Enter' && target.tagName === 'SELECT' && typeof target.showPicker === 'function') {
      event.preventDefault();
      target.showPicker();
      return;
    }
    if (key !== 'ArrowUp' && key !== 'ArrowDown' && key !== 'ArrowLeft' && key !== 'ArrowRight') return;
    // Within a text box left and right move the caret until it reaches the edge.
    if (target.tagName === 'INPUT' && (key === 'ArrowLeft' || key === 'ArrowRight')) {
      var atStart = target.selectionStart === 0 && target.selectionEnd === 0;
      var atEnd = target.selectionStart === target.value.length;
      if ((key === 'ArrowLeft' && !atStart) || (key === 'ArrowRight' && !atEnd)) return;
    }
    event.preventDefault();
    moveFocus(key);
  });
})();
