#!/usr/bin/python3
"""Listens on the accessibility bus as a screen reader does.

It subscribes to every object, window and focus event, as Orca does, so that
a program beside it sends everything it would send to a screen reader. It
prints "ready" once subscribed. With --print it then prints one line an
event:

    type|role of source|name of source|detail1|detail2|any_data

(any_data as text, empty when there is none) and flushes each line; without
it, it only listens, which is what a screen reader costs the program.
--app NAME keeps only the events of the application named NAME. SIGTERM and
SIGINT end it cleanly.
"""

import argparse
import signal
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Orca registers the object events one by one; the categories cover each of
# them (state-changed, children-changed, property-change, text-changed,
# selection-changed, active-descendant-changed, announcement, ...) and ask the
# program for the same.
CATEGORIES = ("object:", "window:", "focus:")


def flat(text):
    return str(text).replace("\n", " ").replace("\r", " ")


def safely(ask, fallback=""):
    try:
        value = ask()
    except GLib.Error:
        return fallback
    return fallback if value is None else value


def data_text(event):
    data = event.any_data
    if data is None:
        return ""
    if isinstance(data, Atspi.Accessible):
        return flat(safely(data.get_name))
    return flat(data)


def application_name(source):
    application = safely(source.get_application, None)
    return safely(application.get_name) if application else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--print", action="store_true", dest="show", help="print one line an event")
    parser.add_argument("--app", help="keep only the events of this application")
    options = parser.parse_args()

    def on_event(event):
        source = event.source
        if source is None:
            return
        if options.app is not None and application_name(source) != options.app:
            return
        if not options.show:
            return
        fields = (
            event.type,
            safely(source.get_role_name),
            flat(safely(source.get_name)),
            str(event.detail1),
            str(event.detail2),
            data_text(event),
        )
        sys.stdout.write("|".join(fields) + "\n")
        sys.stdout.flush()

    listener = Atspi.EventListener.new(on_event)
    for category in CATEGORIES:
        listener.register(category)

    def stop(*_):
        Atspi.event_quit()
        return GLib.SOURCE_REMOVE

    for number in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_HIGH, number, stop)

    print("ready", flush=True)
    Atspi.event_main()
    for category in CATEGORIES:
        listener.deregister(category)
    return 0


if __name__ == "__main__":
    sys.exit(main())
