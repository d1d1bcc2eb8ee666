/*
 * Turns the core's verdict on the typed text into a validator state, dropping the number read, and
 * empties unfinished text on fixup.
 */
#include "platform/kit/qt/numbervalidator.h"

#include "platform/kit/core.h"
#include "platform/kit/qt/units.h"

namespace kit::qt {

namespace {

Typed Read(const QString& input, int kind) {
  double value = 0.0;
  return ReadTyped(Bytes(input), kind, value);
}

}  // namespace

QValidator::State NumberValidator::validate(QString& input, int&) const {
  switch (Read(input, kind_)) {
    // Empty counts as acceptable, so the user can clear a cell and commit it without fixup
    // stepping in.
    case Typed::Empty:
    case Typed::Number: return Acceptable;
    case Typed::Unfinished: return Intermediate;
    case Typed::Refused: break;
  }
  return Invalid;
}

void NumberValidator::fixup(QString& input) const {
  if (Read(input, kind_) == Typed::Unfinished) input.clear();
}

}  // namespace kit::qt
