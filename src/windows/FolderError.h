#pragma once

class FolderReport;
class Window;

// Shows what an operation on a managed item met, as a message over the given
// window (application-modal without one), with a beep first where the report
// asks for one. True when the action button closed it.
bool FolderError(const FolderReport &report, Window *over);
