// Holds a number cell's editor to what can form a number of its column, as
// the core reads a typed text: a key or a paste that would make the text
// anything else is refused. An unfinished number, which only lacks digits,
// may stand while the user types; when the editor commits it, it is
// nothing, and the cell empties.
#pragma once

#include <QValidator>

namespace kit::qt {

class NumberValidator : public QValidator {
 public:
  NumberValidator(int kind, QObject* parent) : QValidator(parent), kind_(kind) {}
  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  int kind_;  // the column's type
};

}  // namespace kit::qt
