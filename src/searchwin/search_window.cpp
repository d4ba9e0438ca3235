// The window shows; the search computes on a thread of its own. What the thread hands over (the
// progress, the best so far) goes to the window through queued calls, so the widgets are only
// ever touched on the event thread, where the main window's boxes are written too.
#include "searchwin/search_window.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "core/search/search.h"
#include "equation/parsing.h"

namespace vorlo::searchwin {

namespace {

// Turns "LO:HI" into a range and gives null for everything else. Spaces around the text and both
// numbers are dropped, so " -5 : 7 " gives lo = -5, hi = 7, and "3:3" is a range of one value.
// "7", "1:2:3", "1:" and "5:1" are all refused: a wrong number of parts, a part that is no 64-bit
// whole number, or the ends out of order.
std::optional<search::Range> rangeOf(const QString& text) {
    const QStringList parts = text.trimmed().split(':');
    if (parts.size() != 2) return std::nullopt;
    bool ok1 = false, ok2 = false;
    const search::Range r{parts[0].trimmed().toLongLong(&ok1), parts[1].trimmed().toLongLong(&ok2)};
    if (!ok1 || !ok2 || r.lo > r.hi) return std::nullopt;
    return r;
}

// One search at a time runs through startSearch, the queued progress and table updates, and then
// finished, which alone takes the window out of its running state. Stopping merely asks: the
// buttons change when finished arrives. Closing or destroying the window waits for the thread.
class SearchWindow : public QWidget {
  public:
    // The order matters: buildTable appends to the layout that buildInputs creates, and
    // updateFamily reads and enables the widgets of buildInputs.
    SearchWindow(const void* owner, LoadCoefficients load) : owner_(owner), load_(std::move(load)) {
        setWindowTitle(QStringLiteral("Search Polynomials"));
        setAccessibleName(QStringLiteral("Search Polynomials"));
        buildInputs();
        buildTable();
        resize(760, 520);
        updateFamily();
    }
    // The join must come before the members go: a std::thread destroyed while joinable ends the
    // process, and the worker reads the flag that stopFlag_ owns.
    ~SearchWindow() override { stopAndJoin(); }
    const void* owner() const { return owner_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            // Esc during a search stops it and leaves the window open; another Esc closes the
            // window once finished has run. Until then a repeated Esc just sets the flag again.
            if (running_)
                stop();
            else
                close();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // Blocks the event thread until the worker returns. This cannot deadlock on the worker's
        // own calls to the window, because they are queued and do not wait for an answer. The
        // result queued by the worker is still handled after the close, so finished resets the
        // buttons of the hidden window.
        stopAndJoin();
        QWidget::closeEvent(e);
    }

  private:
    QLineEdit* edit(const QString& text, const QString& name) {
        auto* e = new QLineEdit(text);
        e->setAccessibleName(name);
        return e;
    }

    void buildInputs() {
        family_ = new QComboBox;
        family_->addItems(
            {QStringLiteral("Equation with a parameter A"), QStringLiteral("Box of coefficients")});
        family_->setAccessibleName(QStringLiteral("Family"));
        equation_ = edit(QStringLiteral("n^2 + n + A"), QStringLiteral("Equation"));
        rangeA_ = edit(QStringLiteral("1:1000000"), QStringLiteral("Range of A"));
        boxA_ = edit(QStringLiteral("1:1"), QStringLiteral("Range of a"));
        boxB_ = edit(QStringLiteral("-999:999"), QStringLiteral("Range of b"));
        boxC_ = edit(QStringLiteral("-1000:1000"), QStringLiteral("Range of c"));
        criterion_ = new QComboBox;
        // The order of these entries is a contract: optionsOf and startSearch index their own
        // arrays by it, and updateFamily takes index 2 for the criterion that needs N.
        criterion_->addItems(
            {QStringLiteral("Longest run of primes"), QStringLiteral("Distinct primes of the run"),
             QStringLiteral("Primes among n = 0 to N"), QStringLiteral("Bateman-Horn constant")});
        criterion_->setAccessibleName(QStringLiteral("Criterion"));
        countTo_ = new QSpinBox;
        countTo_->setRange(0, 100'000'000);
        countTo_->setValue(1000);
        countTo_->setAccessibleName(QStringLiteral("N"));
        top_ = new QSpinBox;
        top_->setRange(1, 100'000);
        top_->setValue(10);
        top_->setAccessibleName(QStringLiteral("Best to keep"));
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("&Family:"), family_);
        form->addRow(QStringLiteral("E&quation:"), equation_);
        form->addRow(QStringLiteral("&A from:to:"), rangeA_);
        auto* box = new QHBoxLayout;
        for (QLineEdit* e : {boxA_, boxB_, boxC_}) box->addWidget(e);
        // This row holds a layout, not one field, so its label has no access letter: the form
        // would have no single widget to give the focus to.
        form->addRow(QStringLiteral("a, b, c from:to:"), box);
        form->addRow(QStringLiteral("C&riterion:"), criterion_);
        form->addRow(QStringLiteral("&N:"), countTo_);
        form->addRow(QStringLiteral("&Keep the best:"), top_);
        start_ = new QPushButton(QStringLiteral("&Start"));
        stop_ = new QPushButton(QStringLiteral("S&top"));
        save_ = new QPushButton(QStringLiteral("Sa&ve as TSV..."));
        // The accessible name is the button's text without its access mark: "S&top" becomes
        // "Stop".
        for (QPushButton* b : {start_, stop_, save_}) b->setAccessibleName(b->text().remove('&'));
        stop_->setEnabled(false);
        save_->setEnabled(false);
        progress_ = new QProgressBar;
        // The bar counts thousandths of the work, the scale that the progress callback in
        // startSearch computes.
        progress_->setRange(0, 1000);
        progress_->setAccessibleName(QStringLiteral("Progress"));
        status_ = new QLabel;
        status_->setAccessibleName(QStringLiteral("Status"));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(start_);
        buttons->addWidget(stop_);
        buttons->addWidget(progress_, 1);
        buttons->addWidget(save_);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addLayout(buttons);
        layout->addWidget(status_);
        // Connected only after the boxes are filled, since adding the first entries already
        // changes the current index. The constructor makes the first call of updateFamily itself.
        connect(family_, &QComboBox::currentIndexChanged, this, [this] { updateFamily(); });
        connect(criterion_, &QComboBox::currentIndexChanged, this, [this] { updateFamily(); });
        connect(start_, &QPushButton::clicked, this, [this] { startSearch(); });
        connect(stop_, &QPushButton::clicked, this, [this] { stop(); });
        connect(save_, &QPushButton::clicked, this, [this] { saveTsv(); });
    }

    void buildTable() {
        table_ = new QTableWidget(0, 6);
        table_->setHorizontalHeaderLabels({QStringLiteral("Rank"), QStringLiteral("a"),
                                           QStringLiteral("b"), QStringLiteral("c"),
                                           QStringLiteral("Polynomial"), QStringLiteral("Score")});
        table_->setAccessibleName(QStringLiteral("Best polynomials"));
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->setWordWrap(false);
        table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
        table_->verticalHeader()->setVisible(false);
        table_->setToolTip(QStringLiteral("Double-click a row to load it into the main window"));
        // The cast relies on buildInputs having installed a QVBoxLayout on this window. The
        // stretch of 1 gives the table the spare height.
        static_cast<QVBoxLayout*>(layout())->addWidget(table_, 1);
        connect(table_, &QTableWidget::cellDoubleClicked, this,
                [this](int row, int) { load(row); });
    }

    // Enables just the inputs that optionsOf will use for the chosen family, and N just for the
    // counting criterion. Disabled boxes keep their text, so switching back restores what was
    // typed.
    void updateFamily() {
        const bool equation = family_->currentIndex() == 0;
        equation_->setEnabled(equation);
        rangeA_->setEnabled(equation);
        for (QLineEdit* e : {boxA_, boxB_, boxC_}) e->setEnabled(!equation);
        countTo_->setEnabled(criterion_->currentIndex() == 2);
    }

    // The options from the inputs, or a sentence saying what is wrong.
    std::optional<search::Options> optionsOf(QString& why) {
        search::Options o;
        if (family_->currentIndex() == 0) {
            const auto range = rangeOf(rangeA_->text());
            const ParsedEquation parsed = parseEquationText(equation_->text().toStdString(), "0");
            std::string reason;
            // A coefficient the parser does not supply counts as "0". Text that does not parse and
            // an equation that is no one-parameter family both end as a null f, and so share one
            // message.
            const auto f = parsed.parsed ? search::parameterFamily(parsed.a.value_or("0"),
                                                                   parsed.b.value_or("0"),
                                                                   parsed.c.value_or("0"), reason)
                                         : std::nullopt;
            // The equation is judged before the range, so when both are wrong the user hears about
            // the equation first.
            if (!f) {
                why = QStringLiteral("The equation is not a family of one parameter A.");
                return std::nullopt;
            }
            if (!range) {
                why = QStringLiteral("The range of A is not two whole numbers LO:HI.");
                return std::nullopt;
            }
            o.box = search::boxOf(*f, *range);
        } else {
            const auto a = rangeOf(boxA_->text()), b = rangeOf(boxB_->text()),
                       c = rangeOf(boxC_->text());
            if (!a || !b || !c) {
                why = QStringLiteral("Each range must be two whole numbers LO:HI.");
                return std::nullopt;
            }
            o.box = {*a, *b, *c};
        }
        // A count of 0 stands for too large here, not for empty: rangeOf has already refused
        // ranges whose ends are out of order, so each typed range holds at least one value.
        if (search::memberCount(o.box) == 0) {
            why = QStringLiteral("The family is too large.");
            return std::nullopt;
        }
        // Must list the criteria in the order of the entries of criterion_.
        const search::Criterion criteria[] = {
            search::Criterion::Run, search::Criterion::DistinctRun, search::Criterion::Count,
            search::Criterion::Constant};
        o.criterion = criteria[criterion_->currentIndex()];
        o.countTo = countTo_->value();
        o.top = static_cast<size_t>(top_->value());
        // hardware_concurrency may return 0 when the number is unknown; the search then gets one
        // thread.
        o.threads = std::max(1U, std::thread::hardware_concurrency());
        return o;
    }

    void startSearch() {
        // running_ stays true until finished has been handled, even if the thread was already
        // joined by a close. A new search therefore cannot begin while the result of the previous
        // one is still queued.
        if (running_) return;
        QString why;
        auto options = optionsOf(why);
        if (!options) {
            QMessageBox::warning(this, windowTitle(), why);
            return;
        }
        // Assigning to a joinable std::thread would end the process, and replacing stopFlag_ below
        // would free a flag still in use, so no earlier worker may remain at this point.
        stopAndJoin();
        // Kept from the start of the search, because the criterion box stays usable while it runs:
        // showBest and saveTsv must format by what was searched, not by what is selected now.
        constant_ = options->criterion == search::Criterion::Constant;
        const QString scoreNames[] = {QStringLiteral("Run"), QStringLiteral("Distinct"),
                                      QStringLiteral("Primes"), QStringLiteral("C_f")};
        table_->setHorizontalHeaderItem(
            5, new QTableWidgetItem(scoreNames[criterion_->currentIndex()]));
        table_->setRowCount(0);
        progress_->setValue(0);
        status_->setText(QStringLiteral("Searching..."));
        // A fresh flag for each search, so an earlier stop does not carry over. The options hold a
        // bare pointer to it; stopFlag_ keeps it alive until the next start, which joins first.
        stopFlag_ = std::make_shared<std::atomic<bool>>(false);
        options->stop = stopFlag_.get();
        QPointer<SearchWindow> self(this);
        options->progress = [self](uint64_t done, uint64_t total) {
            // Scaled to the bar's 0 to 1000 and cut to a whole number: 1 of 3 gives 333. A total
            // of 0 counts as complete, which also avoids the division.
            const int value = total ? static_cast<int>(1000.0 * static_cast<double>(done) /
                                                       static_cast<double>(total))
                                    : 1000;
            QMetaObject::invokeMethod(
                self,
                [self, value] {
                    if (self) self->progress_->setValue(value);
                },
                Qt::QueuedConnection);
        };
        options->improved = [self](const std::vector<search::Member>& best) {
            QMetaObject::invokeMethod(
                self,
                [self, best] {
                    if (self) self->showBest(best);
                },
                Qt::QueuedConnection);
        };
        running_ = true;
        start_->setEnabled(false);
        stop_->setEnabled(true);
        save_->setEnabled(false);
        // The worker gets its own copy of the options, so later edits of the inputs do not reach
        // it. Its last act is to queue finished, and the join there waits only for the thread to
        // wind down.
        worker_ = std::thread([self, o = *options] {
            const search::Result r = search::runSearch(o);
            QMetaObject::invokeMethod(
                self,
                [self, r] {
                    if (self) self->finished(r);
                },
                Qt::QueuedConnection);
        });
    }

    // Rewrites the whole table from a ranked list, rank 1 being the first element. The column
    // order is relied on by load (1 to 3 are the coefficients, 4 the text) and by saveTsv.
    void showBest(const std::vector<search::Member>& best) {
        table_->setRowCount(static_cast<int>(best.size()));
        for (size_t i = 0; i < best.size(); ++i) {
            const search::Member& m = best[i];
            // Bateman-Horn constants are shown with up to 13 significant digits; the other scores
            // are counts held in the same field and are shown as whole numbers.
            const QString score = constant_ ? QString::number(m.score, 'g', 13)
                                            : QString::number(static_cast<qlonglong>(m.score));
            const QString cells[] = {QString::number(i + 1),
                                     QString::number(m.a),
                                     QString::number(m.b),
                                     QString::number(m.c),
                                     QString::fromStdString(search::polynomialText(m.a, m.b, m.c)),
                                     score};
            // The table owns the new items, and setItem deletes the one it replaces, so repeated
            // updates do not pile up.
            for (int col = 0; col < 6; ++col)
                table_->setItem(static_cast<int>(i), col, new QTableWidgetItem(cells[col]));
        }
    }

    void finished(const search::Result& r) {
        // The thread may already have been joined by closeEvent, and joining twice would throw.
        if (worker_.joinable()) worker_.join();
        showBest(r.best);
        running_ = false;
        start_->setEnabled(true);
        stop_->setEnabled(false);
        save_->setEnabled(table_->rowCount() > 0);
        // A stopped search leaves the bar where it was, showing how far it came.
        if (!r.stopped) progress_->setValue(1000);
        status_->setText((r.stopped ? QStringLiteral("Stopped: ") : QStringLiteral("Done: ")) +
                         QString::number(r.members) + QStringLiteral(" polynomials, ") +
                         QString::number(r.tested) + QStringLiteral(" tested exactly."));
    }

    void stop() {
        // There is no flag before the first search. Setting it again, or after the search has
        // ended, changes nothing.
        if (stopFlag_) stopFlag_->store(true);
    }

    void stopAndJoin() {
        stop();
        if (worker_.joinable()) worker_.join();
    }

    // The row's coefficients into the main window's boxes, as typing them would: each write
    // runs the box's Change, which composes the equation and enables Generate.
    void load(int row) {
        // An item in column 3 means showBest has filled the row, since it writes a row's cells in
        // one go.
        if (!table_->item(row, 3)) return;
        load_(table_->item(row, 1)->text().toStdString(),
              table_->item(row, 2)->text().toStdString(),
              table_->item(row, 3)->text().toStdString());
        status_->setText(QStringLiteral("Loaded ") + table_->item(row, 4)->text() +
                         QStringLiteral(" into the main window."));
    }

    void saveTsv() {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save as TSV"),
                                                          QStringLiteral("search.tsv"),
                                                          QStringLiteral("TSV (*.tsv)"));
        if (path.isEmpty()) return;
        QFile file(path);
        // Opened without text mode, so lines end in '\n' on every platform. An existing file is
        // emptied first.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("The file cannot be written: ") + file.errorString());
            return;
        }
        // The rows are written as the table shows them, so scores carry the displayed digits. The
        // heading of the last column follows the criterion of the search that filled the table.
        QString text = QStringLiteral("rank\ta\tb\tc\tpolynomial\t") +
                       (constant_ ? QStringLiteral("C_f") : QStringLiteral("score")) + '\n';
        for (int row = 0; row < table_->rowCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < 6; ++col) cells << table_->item(row, col)->text();
            text += cells.join('\t') + '\n';
        }
        if (file.write(text.toUtf8()) < 0)
            QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("The file cannot be written: ") + file.errorString());
    }

    // Compared by show to recognise the main window; never dereferenced here.
    const void* owner_;
    LoadCoefficients load_;
    QComboBox *family_ = nullptr, *criterion_ = nullptr;
    QLineEdit *equation_ = nullptr, *rangeA_ = nullptr, *boxA_ = nullptr, *boxB_ = nullptr,
              *boxC_ = nullptr;
    QSpinBox *countTo_ = nullptr, *top_ = nullptr;
    QPushButton *start_ = nullptr, *stop_ = nullptr, *save_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> stopFlag_;
    // Read and written on the event thread alone, so it needs no lock; stopFlag_ is what crosses
    // to the worker.
    bool running_ = false;
    bool constant_ = false;
};

// Becomes null by itself when the window is deleted, which show relies on when it replaces the
// window of another owner.
QPointer<SearchWindow> window;

}  // namespace

void show(const void* owner, LoadCoefficients load) {
    // One window per main window; it keeps its table when closed and shown again.
    if (window && window->owner() != owner) delete window;
    // For an owner whose window already exists, the new load is ignored and the one given first
    // stays in use.
    if (!window) window = new SearchWindow(owner, std::move(load));
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace vorlo::searchwin
