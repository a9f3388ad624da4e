
// Binds the program's script objects for widget pages: "pellam" (the board)
// and, for W3C widgets, "widget". Calls on them are asynchronous; results
// come through a callback given as the last argument. Once both are bound the
// document receives the event "pellamready" and window.pellamReady is true.
(function () {
    "use strict";
    var attemptsLeft = 200; // 10 s: pages without a channel stop waiting then

    function bind(channel) {
        var objects = channel.objects;
        if (objects.pellam)
            window.pellam = objects.pellam;
        if (objects.widget) {
            // A page may have set its message handler before the channel was up.
            var early = window.widget;
            window.widget = objects.widget;
            if (early && early.messages && !window.widget.messages)
                window.widget.messages = early.messages;
        }
        window.pellamReady = true;
        document.dispatchEvent(new Event("pellamready", { bubbles: true }));
    }

    function connect() {
        if (window.qt && window.qt.webChannelTransport && typeof QWebChannel === "function") {
            new QWebChannel(window.qt.webChannelTransport, bind);
        } else if (attemptsLeft-- > 0) {
            setTimeout(connect, 50);
        }
    }

    connect();
})();
