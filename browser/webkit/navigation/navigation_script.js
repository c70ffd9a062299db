// Runs at document start in every frame of the browser's pages, before any of the page's own
// scripts. Pages may navigate to an address of the program's own that the engine refuses
// wherever a script hands it over, because its host holds a character no host may hold. So:
//  - wherever the page's markup and inline code spell that address, its refused part is turned
//    into the engine's spelling (a "?" before the refused character) before any of it runs; the
//    engine accepts that form, and the browser maps it back before the program sees it. Strings
//    the page builds from that code (a runtime-inserted script, an address put together piece by
//    piece) inherit the form, and so do the strings the page's decoding functions give (atob,
//    decodeURIComponent, unescape, String.fromCharCode, TextDecoder...): the address may stand
//    encoded in the page's code. Script files never pass through the page: the browser gives
//    them the engine's spelling on their way. An address whose scheme the page spells in
//    another letter case than the program's marked addresses is left as the page wrote it;
//  - window.open of the refused address is given the engine's spelling as well, so that it
//    reaches the browser as the window it would open rather than failing;
//  - every form submission reports what it sends (method, type, body, and the page's address and
//    origin), which the engine does not tell about its navigations.
// Reports go to the browser through a message channel; each carries a key only this script
// knows, so that the page's own code cannot pass off messages of its own.
(function (settings) {
    'use strict';
    var handlers = window.webkit && window.webkit.messageHandlers;
    var channel = handlers && handlers[settings.channel];
    if (!channel) return;
    var key = settings.key;
    var from = settings.pageSpelling, to = settings.engineSpelling;
    var scheme = settings.scheme, schemeEnd = settings.schemeEnd;

    // Taken now, before the page's scripts could replace them.
    var apply = Reflect.apply;
    var post = channel.postMessage;
    var defineProperty = Object.defineProperty;
    var functionToString = Function.prototype.toString;
    var setTimeout = window.setTimeout;
    // The originals, for this script's own encoding, which must not be rewritten.
    var unescapeText = window.unescape, fromCharCode = String.fromCharCode;
    var formGetter = function (name) {
        return Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, name).get;
    };
    // Through the prototype, as a control named "action" or "method" would hide them on the form.
    var formAction = formGetter('action'), formMethod = formGetter('method');
    var formEnctype = formGetter('enctype'), formAcceptCharset = formGetter('acceptCharset');

    function send(message) {
        apply(post, channel, [message]);
    }

    function asciiLower(text) {
        return text.replace(/[A-Z]+/g, function (upper) { return upper.toLowerCase(); });
    }
    // Whether the address at `at` has a scheme that ends as the marked one in another case.
    function afterOtherSchemeCase(text, at) {
        var length = schemeEnd.length;
        if (!length || at < length + 1 || text.charAt(at - 1) !== ':') return false;
        var written = text.slice(at - length - 1, at - 1);
        return written !== schemeEnd && asciiLower(written) === asciiLower(schemeEnd);
    }
    function rewrite(text) {
        if (text.indexOf(from) < 0) return text;
        var out = '', done = 0;
        for (var at = text.indexOf(from); at >= 0; at = text.indexOf(from, at + from.length)) {
            if (afterOtherSchemeCase(text, at)) continue;
            out += text.slice(done, at) + to;
            done = at + from.length;
        }
        return out + text.slice(done);
    }

    // A wrapper that the page cannot tell from the original by its name, length or source.
    function disguise(wrapper, original) {
        defineProperty(wrapper, 'name', {value: original.name});
        defineProperty(wrapper, 'length', {value: original.length});
        defineProperty(wrapper, 'toString', {
            value: function toString() { return apply(functionToString, original, []); },
            writable: true,
            configurable: true
        });
        return wrapper;
    }

    // The page's markup and inline code, as the parser delivers it. Scripts the page inserts
    // later take their text from code rewritten here, so the watch ends with parsing. A form's
    // action keeps the page's spelling, which the engine takes: in the engine's spelling, a GET
    // form's fields would replace the query of the address that follows the refused part.
    function rewriteElement(element) {
        var attributes = element.attributes;
        for (var i = 0; attributes && i < attributes.length; i++) {
            var name = attributes[i].name, value = attributes[i].value;
            if (name === 'action' || name === 'formaction' || value.indexOf(from) < 0) continue;
            var rewrittenValue = rewrite(value);
            if (rewrittenValue !== value) attributes[i].value = rewrittenValue;
        }
        if (element.localName !== 'script') return;
        for (var child = element.firstChild; child; child = child.nextSibling) rewriteText(child);
    }
    function rewriteText(node) {
        // In place: the parser goes on appending to this very node.
        var parent = node.parentNode;
        if (node.nodeType !== 3 || !parent || parent.localName !== 'script') return;
        // Only when it changes: every write is a mutation this watch is told of again.
        var data = node.data, rewritten = rewrite(data);
        if (rewritten !== data) node.data = rewritten;
    }
    function rewriteRecords(records) {
        for (var i = 0; i < records.length; i++) {
            var record = records[i];
            if (record.type === 'characterData') {
                rewriteText(record.target);
                continue;
            }
            for (var j = 0; j < record.addedNodes.length; j++) {
                var node = record.addedNodes[j];
                if (node.nodeType === 1) rewriteElement(node);
                else rewriteText(node);
            }
        }
    }
    if (document.readyState === 'loading') {
        var observer = new MutationObserver(rewriteRecords);
        observer.observe(document, {childList: true, subtree: true, characterData: true});
        document.addEventListener('DOMContentLoaded', function () {
            rewriteRecords(observer.takeRecords());
            observer.disconnect();
        }, true);
    }

    // window.open throws on the refused address as a script file spells it. The browser is
    // told of every address of the program's own through the window it would open, and opens
    // none for them: the page gets null.
    function isProgramAddress(address) {
        var text = address.replace(/^[\t\n\f\r ]+/, '');
        return text.slice(0, scheme.length + 1).toLowerCase() === scheme + ':';
    }
    var open = window.open;
    var openWrapper = function () {
        var args = Array.prototype.slice.call(arguments);
        if (args.length && args[0] !== undefined) {
            args[0] = String(args[0]);
            if (isProgramAddress(args[0])) args[0] = rewrite(args[0]);
        }
        return apply(open, this, args);
    };
    window.open = disguise(openWrapper, open);

    // Script files reach the page through the browser's own schemes, at their own address
    // under the browser's scheme. What the page is told of their errors names them by their own
    // address, as it would be told without the route: the file of an error event, the error's
    // stack, and the file window.onerror is given.
    var routedPrefixes = [settings.routeSchemes[0] + '://', settings.routeSchemes[1] + '://'];
    var webPrefixes = ['http://', 'https://'];
    var split = String.prototype.split, join = Array.prototype.join;
    function ownAddresses(text) {
        if (typeof text !== 'string') return text;
        for (var i = 0; i < routedPrefixes.length; i++) {
            if (text.indexOf(routedPrefixes[i]) >= 0) {
                text = apply(join, apply(split, text, [routedPrefixes[i]]), [webPrefixes[i]]);
            }
        }
        return text;
    }
    function ownStack(error) {
        try {
            if (error && typeof error === 'object' && typeof error.stack === 'string') {
                var stack = ownAddresses(error.stack);
                if (stack !== error.stack) error.stack = stack;
            }
        } catch (e) {
            // An error object the page froze keeps its stack as it is.
        }
    }
    (function () {
        var filename = Object.getOwnPropertyDescriptor(ErrorEvent.prototype, 'filename');
        if (filename && filename.get && filename.configurable) {
            var getter = filename.get;
            filename.get = disguise(function () {
                return ownAddresses(apply(getter, this, []));
            }, getter);
            defineProperty(ErrorEvent.prototype, 'filename', filename);
        }
        // First of all listeners, so that every other one sees the error's own addresses.
        window.addEventListener('error', function (event) { ownStack(event.error); }, true);
        window.addEventListener('unhandledrejection', function (event) {
            ownStack(event.reason);
        }, true);
        var onerror = Object.getOwnPropertyDescriptor(window, 'onerror');
        if (!onerror || !onerror.set || !onerror.configurable) return;
        var setHandler = onerror.set, getHandler = onerror.get;
        var handler = null;
        defineProperty(window, 'onerror', {
            get: disguise(function () {
                var current = apply(getHandler, this, []);
                return handler && current === handler.wrapper ? handler.page : current;
            }, getHandler),
            set: disguise(function (page) {
                if (typeof page !== 'function') {
                    handler = null;
                    return apply(setHandler, this, [page]);
                }
                var wrapper = function (message, file, line, column, error) {
                    return apply(page, this, [message, ownAddresses(file), line, column, error]);
                };
                handler = {page: page, wrapper: wrapper};
                return apply(setHandler, this, [wrapper]);
            }, setHandler),
            enumerable: onerror.enumerable,
            configurable: true
        });
    })();

    // Decoded strings: a string that does not spell the refused address comes back as it was.
    function rewriteResult(owner, name) {
        var original = owner && owner[name];
        if (typeof original !== 'function') return;
        owner[name] = disguise(function () {
            var result = apply(original, this, arguments);
            return typeof result === 'string' ? rewrite(result) : result;
        }, original);
    }
    rewriteResult(window, 'atob');
    rewriteResult(window, 'decodeURIComponent');
    rewriteResult(window, 'decodeURI');
    rewriteResult(window, 'unescape');
    rewriteResult(String, 'fromCharCode');
    rewriteResult(String, 'fromCodePoint');
    rewriteResult(window.TextDecoder && TextDecoder.prototype, 'decode');

    // Form bodies, encoded as the engine encodes them for the form's charset. The button that
    // submits a form may name another action, method or type; its submission is encoded in the
    // same task as the submit event, so the button counts for that task only.
    var submitted = null;
    window.addEventListener('submit', function (event) {
        submitted = {form: event.target, submitter: event.submitter || null};
        apply(setTimeout, window, [function () { submitted = null; }, 0]);
    }, true);

    function normalizeNewlines(text) {
        return text.replace(/\r\n|\r|\n/g, '\r\n');
    }
    function encoder(form) {
        var accepted = String(apply(formAcceptCharset, form, [])).trim().split(/[\s,]+/)[0];
        var charset = /^utf-?8$/i.test(accepted) ? 'utf-8' : String(document.characterSet);
        // The bytes of the text in that charset, one character per byte.
        if (/^utf-8$/i.test(charset)) {
            return function (text) { return unescapeText(encodeURIComponent(text)); };
        }
        return function (text) {
            // The engine percent-encodes a query in the document's charset.
            return text.replace(/[^\x00-\x7f]+/g, function (run) {
                var link = document.createElement('a');
                link.href = 'http://localhost/?' + run;
                return unescapeText(link.search.slice(1));
            });
        };
    }
    function hex(code) {
        return '%' + (code < 16 ? '0' : '') + code.toString(16).toUpperCase();
    }
    function urlencode(bytes) {
        return bytes.replace(/[^A-Za-z0-9*\-._ ]/g, function (c) {
            return hex(c.charCodeAt(0));
        }).replace(/ /g, '+');
    }
    function fileBytes(file) {
        // The file's contents, read at once: the submission will not wait for a reader.
        try {
            var url = URL.createObjectURL(file);
            var request = new XMLHttpRequest();
            request.open('GET', url, false);
            request.overrideMimeType('text/plain; charset=x-user-defined');
            request.send();
            URL.revokeObjectURL(url);
            return request.responseText.replace(/[\s\S]/g, function (c) {
                return fromCharCode(c.charCodeAt(0) & 0xff);
            });
        } catch (e) {
            return '';
        }
    }
    function serialize(form, formData, method, enctype) {
        var bytes = encoder(form);
        var entries = [];
        formData.forEach(function (value, name) { entries.push([name, value]); });
        // A file counts by its name, but in a multipart body.
        var text = function (value) {
            return bytes(normalizeNewlines(typeof value === 'string' ? value : value.name));
        };
        if (method !== 'post' || enctype === 'application/x-www-form-urlencoded') {
            return {type: method === 'post' ? enctype : '', body: entries.map(function (entry) {
                return urlencode(text(entry[0])) + '=' + urlencode(text(entry[1]));
            }).join('&')};
        }
        if (enctype === 'text/plain') {
            return {type: enctype, body: entries.map(function (entry) {
                return text(entry[0]) + '=' + text(entry[1]) + '\r\n';
            }).join('')};
        }
        var boundary = '----TessarinFormBoundary' + Math.random().toString(36).slice(2, 14);
        var quoted = function (value) {
            var escaped = value.replace(/\n/g, '%0A').replace(/\r/g, '%0D');
            return '"' + escaped.replace(/"/g, '%22') + '"';
        };
        var body = entries.map(function (entry) {
            var head = '--' + boundary + '\r\nContent-Disposition: form-data; name=' +
                quoted(text(entry[0]));
            if (typeof entry[1] === 'string') return head + '\r\n\r\n' + text(entry[1]) + '\r\n';
            return head + '; filename=' + quoted(bytes(entry[1].name)) + '\r\nContent-Type: ' +
                (entry[1].type || 'application/octet-stream') + '\r\n\r\n' +
                fileBytes(entry[1]) + '\r\n';
        }).join('') + '--' + boundary + '--\r\n';
        return {type: 'multipart/form-data; boundary=' + boundary, body: body};
    }
    // The rules the page states for its Referer, in the order the engine took them: its meta
    // tags', then the form's own "noreferrer". The browser keeps the last it knows; the
    // page's Referrer-Policy header comes before all of them.
    function referrerRules(form) {
        try {
            var rules = [];
            var metas = document.querySelectorAll('meta[name="referrer" i][content]');
            for (var i = 0; i < metas.length; i++) rules.push(metas[i].content);
            if (form.relList && form.relList.contains('noreferrer')) rules.push('no-referrer');
            return rules.join('\n');
        } catch (e) {
            return '';
        }
    }
    function reportForm(event) {
        var form = event.target;
        if (!(form instanceof HTMLFormElement) || !event.formData) return;
        var submitter = submitted && submitted.form === form ? submitted.submitter : null;
        var own = function (attribute) { return submitter && submitter.hasAttribute(attribute); };
        var action = own('formaction') ? submitter.formAction : apply(formAction, form, []);
        var method = own('formmethod') ? submitter.formMethod : apply(formMethod, form, []);
        var enctype = own('formenctype') ? submitter.formEnctype : apply(formEnctype, form, []);
        if (method === 'dialog') return;
        try {
            var serialized = serialize(form, event.formData, method, enctype);
            // The page's address and origin: what the engine sends the post with as its
            // Referer and Origin, and does not tell either.
            send({key: key, kind: 'form', action: String(action), method: method,
                  type: serialized.type, body: btoa(serialized.body), page: location.href,
                  origin: location.origin, referrerRules: referrerRules(form)});
        } catch (e) {
            // A report that cannot be made leaves the submission as the engine makes it.
        }
    }
    // Both ends of the event: the later report wins, so listeners on the form that still add
    // entries are counted, and one that stops the event still leaves the first report.
    window.addEventListener('formdata', reportForm, true);
    window.addEventListener('formdata', reportForm, false);
})({
    // Filled in when the browser loads the script.
    channel: $channel,  // the name of the message channel to the browser
    key: $key,  // proves that a report comes from this script
    pageSpelling: $pageSpelling,  // the refused address as pages spell it...
    engineSpelling: $engineSpelling,  // ...and as the engine takes it
    scheme: $scheme,  // the scheme of the program's own addresses, in lower case
    schemeEnd: $schemeEnd,  // how marked addresses spell the end of their scheme, letter case too
    routeSchemes: $routeSchemes  // the browser's schemes for script files: [http, https]
});
