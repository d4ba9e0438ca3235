// ListRows: the entries of a list box, each a text and a selection flag.
//
// A run appends its values at the end and inserts its block rows at one place in the middle
// (below the header and the earlier block rows), and its trim erases the oldest values just
// below that same place. The rows are kept in two rings split at that place: rows 0 .. split-1
// in the first, the rest in the second. Inserting or erasing at the split, at either end, or at
// either end of a ring costs the rows touched, not the rows moved; elsewhere the split moves
// there, or the shorter side of its ring moves, whichever touches fewer rows.
//
// A row that leaves keeps its slot and its text's room: the next row written into the slot
// reuses the room, so a long run that trims as it appends allocates nothing per row. Texts move
// between slots by swapping, so no room is lost either. clear() keeps the slots as well.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo::tk {

class ListRows {
    struct Row {
        std::string text;
        bool selected = false;
    };

    // A ring of slots (a power of two of them); the slots outside the rows keep their room.
    class Ring {
      public:
        size_t size() const { return size_; }
        bool full() const { return size_ == slots_.size(); }
        Row& at(size_t i) { return slots_[(head_ + i) & mask_]; }
        const Row& at(size_t i) const { return slots_[(head_ + i) & mask_]; }
        Row& pushBack();
        Row& pushFront();
        void popBack(size_t count) { size_ -= count; }
        void popFront(size_t count) {
            head_ = (head_ + count) & mask_;
            size_ -= count;
        }
        // A slot before row i, made by moving the shorter side by one.
        Row& insert(size_t i);
        // Rows i .. i+count-1 out, closing the gap from the shorter side.
        void erase(size_t i, size_t count);
        void clear() { head_ = size_ = 0; }

      private:
        void grow();
        std::vector<Row> slots_;
        size_t mask_ = 0;
        size_t head_ = 0;
        size_t size_ = 0;
    };

  public:
    class const_iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        const_iterator() = default;
        reference operator*() const { return (*rows_)[i_]; }
        pointer operator->() const { return &(*rows_)[i_]; }
        reference operator[](difference_type n) const { return (*rows_)[i_ + n]; }
        const_iterator& operator++() { return ++i_, *this; }
        const_iterator& operator--() { return --i_, *this; }
        const_iterator operator++(int) { return {rows_, i_++}; }
        const_iterator operator--(int) { return {rows_, i_--}; }
        const_iterator& operator+=(difference_type n) { return i_ += n, *this; }
        const_iterator& operator-=(difference_type n) { return i_ -= n, *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.i_ == b.i_;
        }
        friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.i_ <=> b.i_;
        }

      private:
        friend class ListRows;
        const_iterator(const ListRows* rows, size_t i) : rows_(rows), i_(i) {}
        const ListRows* rows_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const std::string&;
    using const_reference = const std::string&;

    size_t size() const { return first_.size() + second_.size(); }
    bool empty() const { return size() == 0; }
    const std::string& operator[](size_t i) const { return row(i).text; }
    const std::string& front() const { return row(0).text; }
    const std::string& back() const { return row(size() - 1).text; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Inserts an unselected row before row i (at the end when i is size()).
    void insert(size_t i, std::string_view text);
    void pushBack(std::string_view text) { insert(size(), text); }
    // Rows i .. i+count-1 out (all of them must exist).
    void erase(size_t i, size_t count);
    void clear();

    // Asks the cache for row i's slot (not its text), for a reader about to walk the rows.
    void prefetch(size_t i) const { __builtin_prefetch(&row(i)); }

    bool selected(size_t i) const { return row(i).selected; }
    void setSelected(size_t i, bool on) { row(i).selected = on; }
    void clearSelection();

  private:
    Row& row(size_t i) { return i < first_.size() ? first_.at(i) : second_.at(i - first_.size()); }
    const Row& row(size_t i) const {
        return i < first_.size() ? first_.at(i) : second_.at(i - first_.size());
    }
    Row& slotFor(size_t i);
    void moveSplit(size_t to);

    Ring first_, second_;
    std::string spare_;  // the next row's text, in the room of a row that left
};

}  // namespace vorlo::tk
