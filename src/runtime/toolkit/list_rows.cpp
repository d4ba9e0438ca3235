/*
 * Stores rows in two circular buffers that meet at a movable split; an insert either moves the
 * split or shifts rows within one ring. Rows change place by swapping, and a removed row merely
 * falls outside its ring's counted range. A slot handed out for a new row can therefore still hold
 * an old text and flag, which ListRows::insert overwrites.
 */
#include "runtime/toolkit/list_rows.h"

#include <algorithm>
#include <utility>

namespace vorlo::tk {

namespace {

// Two slots trade their rows; each keeps a text's room.
template <typename Row>
void trade(Row& a, Row& b) {
    a.text.swap(b.text);
    std::swap(a.selected, b.selected);
}

}  // namespace

// ---- Ring ----

void ListRows::Ring::grow() {
    const size_t capacity = slots_.size();
    std::vector<Row> slots(std::max<size_t>(16, 2 * capacity));
    // Called only when full, so every slot holds a row. Unrolling them from head_ puts row 0 in
    // slot 0, as the new mask and head require.
    for (size_t k = 0; k < capacity; ++k) slots[k] = std::move(slots_[(head_ + k) & mask_]);
    slots_ = std::move(slots);
    mask_ = slots_.size() - 1;
    head_ = 0;
}

ListRows::Row& ListRows::Ring::pushBack() {
    if (size_ == slots_.size()) grow();
    return slots_[(head_ + size_++) & mask_];
}

ListRows::Row& ListRows::Ring::pushFront() {
    if (size_ == slots_.size()) grow();
    // At head_ 0 the unsigned subtraction wraps and the mask turns it into the last slot, such as
    // 15 of 16.
    head_ = (head_ - 1) & mask_;
    ++size_;
    return slots_[head_];
}

ListRows::Row& ListRows::Ring::insert(size_t i) {
    if (i <= size_ - i) {
        pushFront();
        // The new front slot is traded upward until it sits at i, and the i rows before it each
        // drop back one place.
        for (size_t k = 0; k < i; ++k) trade(at(k), at(k + 1));
    } else {
        pushBack();
        for (size_t k = size_ - 1; k > i; --k) trade(at(k), at(k - 1));
    }
    return at(i);
}

void ListRows::Ring::erase(size_t i, size_t count) {
    if (i < size_ - i - count) {
        // Runs downward so no row is overtaken: erasing 2..4 of 10 trades row 1 into 4, then 0
        // into 3, and drops three at the front.
        for (size_t k = i; k-- > 0;) trade(at(k), at(k + count));
        popFront(count);
    } else {
        for (size_t k = i + count; k < size_; ++k) trade(at(k - count), at(k));
        popBack(count);
    }
}

// ---- ListRows ----

void ListRows::moveSplit(size_t to) {
    while (first_.size() > to) {
        trade(second_.pushFront(), first_.at(first_.size() - 1));
        first_.popBack(1);
    }
    while (first_.size() < to) {
        trade(first_.pushBack(), second_.at(0));
        second_.popFront(1);
    }
}

ListRows::Row& ListRows::slotFor(size_t i) {
    const size_t split = first_.size();
    if (i == size()) return second_.pushBack();
    if (i == split) return first_.pushBack();
    const size_t moved = i < split ? split - i : i - split;
    const size_t j = i < split ? i : i - split;
    const size_t ring = i < split ? split : second_.size();
    // With 10 rows in first_ and 100 in second_, i = 13 moves the split by 3, while i = 100 shifts
    // the 10 rows at the end of second_.
    if (moved <= std::min(j, ring - j)) {
        moveSplit(i);
        return first_.pushBack();
    }
    return i < split ? first_.insert(j) : second_.insert(j);
}

void ListRows::insert(size_t i, std::string_view text) {
    if (i == size() && !second_.full()) {
        // Appending into a free slot moves no row: the text stays valid even if it is a row.
        Row& row = second_.pushBack();
        row.text.assign(text);
        row.selected = false;
        return;
    }
    // The text may be a row of this list, which the slot's making can move: it is copied out
    // first, into room left by an earlier row.
    spare_.assign(text);
    Row& row = slotFor(i);
    // The slot's old text lands in spare_, whose room the next assign reuses.
    row.text.swap(spare_);
    row.selected = false;
}

void ListRows::erase(size_t i, size_t count) {
    if (count == 0) return;
    const size_t split = first_.size();
    if (i >= split) {
        second_.erase(i - split, count);
    } else if (i + count <= split) {
        first_.erase(i, count);
    } else {
        // The range straddles the split, so no row moves: with the split at 10, erasing 8..12
        // drops three here and two from first_.
        second_.popFront(i + count - split);
        first_.popBack(split - i);
    }
}

void ListRows::clear() {
    first_.clear();
    second_.clear();
}

void ListRows::clearSelection() {
    for (size_t i = 0; i < first_.size(); ++i) first_.at(i).selected = false;
    for (size_t i = 0; i < second_.size(); ++i) second_.at(i).selected = false;
}

}  // namespace vorlo::tk
