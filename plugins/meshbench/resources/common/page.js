// The page side of the command pages: every page of the plug-in loads this
// one script. The application reads and sets controls, restores and saves
// the page's inputs, sends the page's texts and grid rows through the
// functions below; the page talks to its command with sendCommand.
(function () {
  'use strict';

  var state = {
    target: 'Meshbench',
    object: '',
    config: {},
    status: '',
    grids: {}
  };

  function byId(id) { return document.getElementById(id); }

  function radios(name) {
    return Array.prototype.slice.call(document.querySelectorAll('input[type=radio][name="' + name + '"]'));
  }

  // --- links to the command -------------------------------------------------

  // Posts (target, command, arguments joined with ",") through an "app:" link.
  // The arguments travel joined in one field: the link grammar drops empty
  // fields, and an empty argument must keep its place for the later ones.
  function sendTo(target, command) {
    var fields = [target, command];
    if (arguments.length > 2) {
      var pieces = [];
      for (var i = 2; i < arguments.length; ++i)
        pieces.push(arguments[i] === undefined || arguments[i] === null ? '' : String(arguments[i]));
      fields.push(pieces.join(','));
    }
    var url = 'app:1001@' + fields.map(function (f) {
      return encodeURIComponent(f);
    }).join(';');
    window.location.href = url;
  }

  // command: a method of the page's command object ("exec") or a whole event
  // command ("%PolygonTest01").
  function sendCommand(command) {
    var full = command.indexOf('.') >= 0 || command.charAt(0) === '%' || !state.object
      ? command : state.object + '.' + command;
    var args = [state.target, full].concat(Array.prototype.slice.call(arguments, 1));
    sendTo.apply(null, args);
  }

  // --- controls ---------------------------------------------------------------

  function getControlValue(id) {
    var element = byId(id);
    if (!element) {
      var group = radios(id);
      for (var i = 0; i < group.length; ++i)
        if (group[i].checked) return group[i].value;
      return '';
    }
    if (element.type === 'checkbox') return element.checked ? 'true' : 'false';
    if ('value' in element && element.tagName !== 'BUTTON') return String(element.value);
    return element.textContent;
  }

  function setControlValue(id, text) {
    text = text === undefined || text === null ? '' : String(text);
    var element = byId(id);
    if (!element) {
      radios(id).forEach(function (r) { r.checked = r.value === text; });
      return '';
    }
    if (element.type === 'checkbox') element.checked = text === 'true' || text === 'TRUE' || text === '1';
    else if ('value' in element && element.tagName !== 'BUTTON') element.value = text;
    else element.textContent = text;
    return '';
  }

  function appendControlValue(id, text) {
    var element = byId(id);
    if (!element) return '';
    if (element.tagName === 'SELECT') {
      var option = document.createElement('option');
      option.value = option.textContent = text;
      element.appendChild(option);
    } else if ('value' in element) {
      element.value += text;
    } else {
      element.textContent += text;
    }
    return '';
  }

  function clearSelectOptions(id) {
    var element = byId(id);
    if (element && element.tagName === 'SELECT') element.innerHTML = '';
    return '';
  }

  function setControlVisible(id, flag) {
    var element = byId(id);
    if (element) element.style.display = (flag === 'TRUE' || flag === true) ? '' : 'none';
    return '';
  }

  function setControlDisabled(ids, flag) {
    String(ids).split(':').forEach(function (id) {
      var element = id && byId(id);
      if (element) element.disabled = flag === 'TRUE' || flag === true;
    });
    return '';
  }

  function callControlEvent(id, eventName) {
    var element = byId(id);
    if (element) element.dispatchEvent(new Event(eventName, { bubbles: true }));
    return '';
  }

  // --- stored inputs ----------------------------------------------------------

  // Controls marked data-input take part; data-input="P" keeps the value
  // for the next session.
  function inputs() {
    return Array.prototype.slice.call(document.querySelectorAll('[data-input]'));
  }

  function inputId(element) {
    return element.id || element.getAttribute('name');
  }

  // "id^value;" records from the application.
  function restoreInputValue(text) {
    String(text || '').split(';').forEach(function (record) {
      if (!record) return;
      var at = record.indexOf('^');
      if (at < 0) return;
      var id = record.substring(0, at);
      if (byId(id) || radios(id).length) setControlValue(id, record.substring(at + 1));
    });
    return '';
  }

  // "flag^id^value;" records for the application.
  function updateInputValue() {
    var seen = {};
    var text = '';
    inputs().forEach(function (element) {
      var id = inputId(element);
      if (!id || seen[id]) return;
      seen[id] = true;
      var flag = element.getAttribute('data-input') === 'P' ? 'P' : '';
      text += flag + '^' + id + '^' + getControlValue(id).replace(/[;^]/g, ' ') + ';';
    });
    return text;
  }

  // --- texts of the page --------------------------------------------------------

  function lookUp(path) {
    var node = state.config;
    var parts = path.split('.');
    for (var i = 0; i < parts.length; ++i) {
      if (node === null || typeof node !== 'object' || !(parts[i] in node)) return undefined;
      node = node[parts[i]];
    }
    return typeof node === 'string' ? node : undefined;
  }

  // Elements marked data-text="key.path" take the text of that key.
  function applyTexts() {
    Array.prototype.slice.call(document.querySelectorAll('[data-text]')).forEach(function (element) {
      var text = lookUp(element.getAttribute('data-text'));
      if (text !== undefined) element.textContent = text;
    });
    var title = lookUp('page.title');
    if (title !== undefined) document.title = title;
    Object.keys(state.grids).forEach(function (id) { state.grids[id].renderHeader(); });
  }

  function setViewConfigJSON(json) {
    try {
      state.config = json ? JSON.parse(json) : {};
    } catch (e) {
      state.config = {};
    }
    applyTexts();
    return '';
  }

  function commandStatus(status) {
    state.status = String(status || '');
    var element = byId('commandStatus');
    if (element) element.textContent = state.status;
    document.body.classList.toggle('running', state.status === 'START');
    return state.status;
  }

  // --- grids ------------------------------------------------------------------

  // A window of rows of a list the command keeps; the command sends the rows
  // ("-grid_responder;") and selection states ("-grid_selectstate;").
  function Grid(id, table, columns, options) {
    this.id = id;
    this.table = table;
    this.columns = columns;
    this.options = options || {};
    this.first = 0;
    this.rows = this.options.rows || 30;
    this.total = 0;
    this.sort = { column: 0, order: 'asc' };
    this.renderHeader();
  }

  Grid.prototype.request = function (method, fields) {
    sendCommand(method, '#' + this.id + ',' + fields);
  };

  Grid.prototype.fetch = function () {
    sendCommand('responseUIRequest', '#' + this.id + ',0,' + this.first + ',' + this.rows + ',0,0,0');
  };

  Grid.prototype.renderHeader = function () {
    var self = this;
    var head = this.table.tHead || this.table.createTHead();
    head.innerHTML = '';
    var row = head.insertRow();
    var all = document.createElement('th');
    var box = document.createElement('input');
    box.type = 'checkbox';
    box.id = this.id + '_all';
    box.addEventListener('change', function () {
      self.request('checkAllItem', '0,0,0,0,' + (box.checked ? 'true' : 'false'));
    });
    all.appendChild(box);
    row.appendChild(all);
    this.columns.forEach(function (column, index) {
      var th = document.createElement('th');
      th.textContent = lookUp('page.columns.' + column) || column;
      th.addEventListener('click', function () {
        var order = self.sort.column === index + 1 && self.sort.order === 'asc' ? 'desc' : 'asc';
        self.sort = { column: index + 1, order: order };
        self.request('sortNodeItem', (index + 1) + ',' + order);
      });
      row.appendChild(th);
    });
  };

  Grid.prototype.showRows = function (data) {
    var self = this;
    var body = this.table.tBodies[0] || this.table.createTBody();
    body.innerHTML = '';
    var selected = String(data.select || '').split(',').slice(1);
    this.total = parseInt(data.total, 10) || 0;
    (data.data || []).forEach(function (record) {
      var id = record[self.columns[0]];
      var tr = body.insertRow();
      if (record.status !== undefined) tr.className = 'marked';
      var cell = tr.insertCell();
      var box = document.createElement('input');
      box.type = 'checkbox';
      box.checked = selected.indexOf(String(id)) >= 0;
      box.setAttribute('data-row', id);
      box.addEventListener('click', function (event) {
        var mode = event.shiftKey ? 'true' : 'false';
        self.request(box.checked ? 'checkNodeItem' : 'uncheckNodeItem', mode + ',0,0,0,' + id);
      });
      cell.appendChild(box);
      self.columns.forEach(function (column) {
        var td = tr.insertCell();
        td.textContent = record[column] === undefined ? '' : record[column];
      });
      tr.addEventListener('dblclick', function () {
        self.request('selectNodeItem', '0,0,0,0,' + id);
      });
    });
    var pager = byId(this.id + '_pager');
    if (pager) pager.textContent = this.total ? (this.first + 1) + ' - ' +
      Math.min(this.first + this.rows, this.total) + ' / ' + this.total : '0';
  };

  Grid.prototype.showSelection = function (text) {
    var parts = String(text).split(',');
    var state = parts[0] === 'TRUE';
    var ids = parts.slice(1);
    Array.prototype.slice.call(this.table.querySelectorAll('input[data-row]')).forEach(function (box) {
      if (ids.indexOf(box.getAttribute('data-row')) >= 0) box.checked = state;
    });
  };

  Grid.prototype.page = function (step) {
    var first = this.first + step * this.rows;
    if (first < 0 || (this.total && first >= this.total)) return;
    this.first = first;
    this.fetch();
  };

  function addGrid(id, table, columns, options) {
    state.grids[id] = new Grid(id, table, columns, options);
    return state.grids[id];
  }

  function setCommandParams(name, params) {
    var text = String(params || '');
    var match = /^(.*?)-grid_(responder|selectstate);([\s\S]*)$/.exec(text);
    if (!match) return '';
    var grid = state.grids[match[1]];
    if (!grid) return '';
    if (match[2] === 'responder') {
      try {
        grid.showRows(JSON.parse(match[3]));
      } catch (e) {
        console.log('grid rows not readable: ' + e);
      }
    } else {
      grid.showSelection(match[3]);
    }
    return '';
  }

  function getCommandParams() { return ''; }

  // --- set-up -----------------------------------------------------------------

  // target: the plug-in; object: the page's command object ("Export", "!ErrorList").
  function init(object, target) {
    state.object = object || '';
    state.target = target || 'Meshbench';
    // The page's texts (the user's language, grid headers) come from its
    // command: ask for them once the page has loaded. Asked earlier, the
    // cancelled link would pass for a failed load of the page itself.
    if (state.object) {
      window.addEventListener('load', function () {
        setTimeout(function () { sendCommand('loadWebUI'); }, 0);
      });
    }
  }

  window.TrivantaPage = {
    init: init,
    sendCommand: sendCommand,
    sendTo: sendTo,
    addGrid: addGrid,
    text: lookUp,
    status: function () { return state.status; }
  };
  window.getControlValue = getControlValue;
  window.setControlValue = setControlValue;
  window.appendControlValue = appendControlValue;
  window.clearSelectOptions = clearSelectOptions;
  window.setControlVisible = setControlVisible;
  window.setControlDisabled = setControlDisabled;
  window.callControlEvent = callControlEvent;
  window.restoreInputValue = restoreInputValue;
  window.updateInputValue = updateInputValue;
  window.setViewConfigJSON = setViewConfigJSON;
  window.commandStatus = commandStatus;
  window.setCommandParams = setCommandParams;
  window.getCommandParams = getCommandParams;
})();
