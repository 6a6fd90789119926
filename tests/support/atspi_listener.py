#!/usr/bin/python3
"""Listens on the accessibility bus as a screen reader does.

Registers, as Orca does, for every object event, the window events and the
focus events, then prints "ready" on a line of its own. With --print it
prints one line for each event:

    type|role of source|name of source|detail1|detail2|any_data

(any_data as text, '' when there is none); without it, it only listens: what
a screen reader costs the program it listens to. --app NAME keeps only the
events whose source belongs to the application named NAME. It ends cleanly
on SIGTERM and SIGINT.
"""

import argparse
import signal
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

EVENTS = ("object:", "window:", "focus:")


def text_of(value):
    """An event's any_data as text: an object by its name."""
    if value is None:
        return ""
    if isinstance(value, Atspi.Accessible):
        try:
            return value.get_name() or ""
        except GLib.Error:
            return ""
    return str(value)


def application_of(source):
    try:
        application = source.get_application()
        return application.get_name() if application else ""
    except GLib.Error:
        return ""


def describe(event):
    source = event.source
    try:
        role = source.get_role_name() if source else ""
        name = source.get_name() if source else ""
    except GLib.Error:
        role, name = "", ""
    fields = (event.type, role, name, str(event.detail1), str(event.detail2), text_of(event.any_data))
    return "|".join(field.replace("\n", " ") for field in fields)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--print", dest="print_events", action="store_true", help="print each event")
    parser.add_argument("--app", help="only the events of this application")
    options = parser.parse_args()

    def on_event(event):
        if not options.print_events:
            return
        if options.app is not None and (not event.source or application_of(event.source) != options.app):
            return
        print(describe(event), flush=True)

    listener = Atspi.EventListener.new(on_event)
    for kind in EVENTS:
        listener.register(kind)

    def stop(*_):
        Atspi.event_quit()
        return GLib.SOURCE_REMOVE

    for signum in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_HIGH, signum, stop)
    print("ready", flush=True)
    Atspi.event_main()
    for kind in EVENTS:
        try:
            listener.deregister(kind)
        except GLib.Error:
            break  # the bus went first: nothing is left to leave
    return 0


if __name__ == "__main__":
    sys.exit(main())
