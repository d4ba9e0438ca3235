// The N command: four consecutive output lines, from the selected one on, become the sequence.
#include <string>

#include "batch/sequence_from_output.h"
#include "runtime/numbers.h"
#include "ui/form1.h"

namespace vorlo {

void Form1::sequenceFromOutput() {
    int16_t s = static_cast<int16_t>(List1.ListIndex());
    std::string sequence;
    // The index is a 16-bit count: stepping past its top is an overflow, like any other.
    for (int16_t i = s, last = add16(s, 3);; i = add16(i, 1)) {
        std::optional<std::string> v = outputLineValue(List1.List(i));
        if (!v) return;
        sequence += *v;
        sequence += ", ";
        if (i == last) break;
    }
    Text1.setText("");
    Text1.setText(sequence);
}

}  // namespace vorlo
