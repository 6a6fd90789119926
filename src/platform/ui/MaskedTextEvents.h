#pragma once

// Qt's line edit tells assistive technology each text change with the text
// itself, also when it shows only dots: a screen reader would read a password
// aloud and any listener on the accessibility bus could log it. This sits in
// front of Qt's delivery of those events and, for a field that masks its text,
// hands on a copy whose text is one bullet per character; every other event
// goes on unchanged.
namespace MaskedTextEvents {

// Puts the masking in front of the update handler installed now (Qt's own
// delivery when there is none). Calling it again changes nothing unless another
// handler was installed meanwhile, which it then keeps behind itself.
void Install();

}
