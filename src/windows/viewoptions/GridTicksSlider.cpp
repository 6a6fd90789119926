/*
 * Joins a snapping slider and a strip of tick marks into one control. Range, step and value pass
 * straight to the slider, and the mark count goes to the strip. A change travels from the slider's
 * handler through FireChange and ValueChanged to the owner's handler, if one is set.
 */
#include "windows/viewoptions/GridTicksSlider.h"

#include "windows/viewoptions/GridSlider.h"
#include "windows/viewoptions/TicksCanvas.h"

GridTicksSlider::GridTicksSlider(ControlHolder holder) : ContainerControl(holder)
{
    // The design size comes before the parts are placed, because their locks keep the distances to
    // the edges as they are here: 108 - 4 - 100 leaves 4 pixels right of the slider, and 108 - 14
    // - 80 leaves 14 right of the marks.
    SetBounds(0, 0, kDesignWidth, kDesignHeight);

    theSlider = RectControl::Make<GridSlider>(this);
    theSlider->SetBounds(4, 3, 100, 16);
    theSlider->SetLockLeft(true);
    theSlider->SetLockRight(true);
    theSlider->SetMinimum(0);
    theSlider->SetMaximum(100);
    theSlider->SetValue(0);
    theSlider->SetLineStep(1);
    theSlider->SetPageStep(20);
    theSlider->SetLiveScroll(true);
    theSlider->SetGridStep(0);
    theSlider->SetValueChangedHandler([this] { theSlider_ValueChanged(); });

    theTicks = RectControl::Make<TicksCanvas>(this);
    theTicks->SetBounds(14, 21, 80, 4);
    theTicks->SetLockLeft(true);
    theTicks->SetLockRight(true);
    theTicks->Ticks = 0;
}

int GridTicksSlider::Value() const
{
    return theSlider->Value();
}

void GridTicksSlider::SetValue(int value)
{
    theSlider->SetValue(value);
}

int GridTicksSlider::Ticks() const
{
    return theTicks->Ticks;
}

void GridTicksSlider::SetTicks(int ticks)
{
    theTicks->Ticks = ticks;
}

int GridTicksSlider::GridStep() const
{
    // May differ from what was set: a stored 0 reads as 1 while the maximum is 100.
    return theSlider->GridStep();
}

void GridTicksSlider::SetGridStep(int step)
{
    theSlider->SetGridStep(step);
}

int GridTicksSlider::Maximum() const
{
    return theSlider->Maximum();
}

void GridTicksSlider::SetMaximum(int value)
{
    theSlider->SetMaximum(value);
}

int GridTicksSlider::Minimum() const
{
    return theSlider->Minimum();
}

void GridTicksSlider::SetMinimum(int value)
{
    theSlider->SetMinimum(value);
}

void GridTicksSlider::theSlider_ValueChanged()
{
    FireChange();
}

void GridTicksSlider::FireChange()
{
    ValueChanged();
}

void GridTicksSlider::ValueChanged()
{
    if (mHandler)
        mHandler();
}
