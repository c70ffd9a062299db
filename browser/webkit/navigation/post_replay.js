// The script of the page that sends a POST again. The engine offers no way to load a request
// with a body, but it posts forms: this page builds the form from the body's fields and submits
// it at once. The form encodes in x-user-defined, whose characters stand one for one for the
// bytes 0-255, so each name and value goes out as exactly the bytes it came in as; only a lone
// CR or LF becomes CRLF, as it does in every form a page submits. A multipart body gets the
// engine's own boundary. The submission happens before the page has finished loading, so it
// takes the page's place in the history.
(function (action, enctype, fields) {
    'use strict';
    // Bytes as x-user-defined characters: ASCII as it is, 0x80-0xFF as U+F780-U+F7FF.
    function userDefined(bytes) {
        return bytes.replace(/[\x80-\xff]/g, function (c) {
            return String.fromCharCode(0xf700 + c.charCodeAt(0));
        });
    }
    var form = document.createElement('form');
    form.method = 'post';
    form.enctype = enctype;
    form.acceptCharset = 'x-user-defined';
    form.action = action;
    fields.forEach(function (field) {
        // Each part in base64: the name, the value, and for a file its name and type.
        var name = atob(field[0]), value = atob(field[1]);
        var control;
        if (field.length > 2) {
            control = document.createElement('input');
            control.type = 'file';
            var bytes = new Uint8Array(value.length);
            for (var i = 0; i < bytes.length; i++) bytes[i] = value.charCodeAt(i);
            var transfer = new DataTransfer();
            transfer.items.add(new File([bytes], userDefined(atob(field[2])),
                                        {type: atob(field[3])}));
            control.files = transfer.files;
        } else {
            control = document.createElement('textarea');
            control.value = userDefined(value);
        }
        control.name = userDefined(name);
        form.appendChild(control);
    });
    document.body.appendChild(form);
    HTMLFormElement.prototype.submit.call(form);
})($action, $enctype, $fields);
