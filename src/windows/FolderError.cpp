/*
 * Turns a report into a modal message with one button, or two when the report asks a question, and
 * returns the choice.
 */
#include "windows/FolderError.h"

#include "folders/FolderReport.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MessageDialog.h"

bool FolderError(const FolderReport &report, Window *over)
{
    if (report.Beeps())
        Beep::Play();
    MessageDialog dialog;
    dialog.Message = report.Message();
    dialog.Explanation = report.Explanation();
    dialog.ActionButton.Caption = report.ActionCaption();
    if (report.Asks()) {
        // The default moves to Cancel, so the action has to be chosen on purpose.
        dialog.ActionButton.Default = false;
        dialog.CancelButton.Visible = true;
        dialog.CancelButton.Cancel = true;
        dialog.CancelButton.Caption = report.CancelCaption();
        dialog.CancelButton.Default = true;
    }
    return dialog.ShowModalWithin(over) == MessageDialog::Answer::Action;
}
