/*
 * Runs one benchmark session and holds the state its parts share. `run` builds a Context and sets
 * the program folder through Ground, then calls the step groups in a fixed order, with the floors
 * after every step. Each timed step goes through startStep then record, which store the step's
 * time and peak memory in `run.figures`. The remaining Context methods read and click the main
 * window's list, or check the messages a step caused, for the step files. setFloor only fills
 * figures already recorded, so the floors must come after the steps.
 */
#include "session.h"

#include "driver.h"
#include "probe.h"
#include "steps.h"

#include "app/windows.h"
#include "components/messages.h"
#include "main/form_main.h"
#include "store/programfolder.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <stdexcept>

namespace session {

using driver::require;

Context::Context(const Options &options)
    : options(options)
    , dataFile(QDir(options.folder).filePath(QStringLiteral("data.qmd")))
{}

void Context::startStep()
{
    // resetPeak reports whether the peak could be set back; record picks its baseline from that.
    m_peakResets = probe::resetPeak();
    m_residentBefore = probe::residentMb();
}

void Context::record(const std::string &id, double ms)
{
    // Step ids must be unique across the whole session: recording one a second time throws.
    require(!run.find(id), "step " + id + " taken twice");
    // Where the peak cannot be set back, a step's rise is what it added to
    // the peak of the steps before it.
    const double stepPeak = probe::peakMb();
    // With no reset, the baseline is the session's highest peak so far: a session peak of 300 MB
    // and a step peak of 350 MB give a rise of 50 and a new session peak of 350.
    const double before = m_peakResets ? m_residentBefore : m_peak;
    m_peak = std::max(m_peak, stepPeak);
    // The floor is left empty here; setFloor fills it after the session.
    run.figures.push_back({id, ms, std::nullopt, m_peak, stepPeak - before});
}

void Context::step(const std::string &id, const std::function<void()> &work)
{
    startStep();
    QElapsedTimer timer;
    timer.start();
    work();
    // The timer is read only after the event loop has settled and the list has repainted, so the
    // step's time includes that repaint.
    probe::settle(listViewport());
    record(id, probe::elapsedMs(timer));
}

void Context::setFloor(const std::string &id, double ms)
{
    // Ids that were never recorded are ignored, as with steps that csvOnly or the print limit
    // skipped.
    if (results::Figure *figure = run.find(id))
        figure->floorMs = ms;
}

void Context::note(const std::string &key, const QString &text)
{
    run.notes.emplace_back(key, text.toStdString());
}

QTableView *Context::listView() const
{
    return driver::child<QTableView>(form_main, "listview_main_report");
}

QWidget *Context::listViewport() const
{
    return listView()->viewport();
}

QAbstractItemModel *Context::listModel() const
{
    return listView()->model();
}

int Context::listRows() const
{
    return listModel()->rowCount();
}

void Context::clickRow(int row)
{
    QTableView *view = listView();
    // Scrolling and settling happen before the click and are not timed.
    const QModelIndex index = listModel()->index(row, 0);
    view->scrollTo(index);
    probe::settle();
    driver::click(view->viewport(), view->visualRect(index).center());
    probe::settle();
    require(view->selectionModel()->currentIndex().row() == row, "the click did not select the row");
}

QString Context::cell(int row, int column) const
{
    return listModel()->data(listModel()->index(row, column)).toString();
}

int Context::column(const QString &caption) const
{
    QAbstractItemModel *model = listModel();
    // The first column whose horizontal header equals the caption wins.
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    throw std::runtime_error("the list has no column " + caption.toStdString());
}

void Context::expectShown(const char *step, int questions, int errors)
{
    int asked = 0, refused = 0;
    // Any message beyond the expected counts, or of another kind, throws at once. For an expected
    // error, its first line is noted under the step's ".message" key.
    for (const msg::Shown &s : msg::takeShown()) {
        if (s.kind == msg::Kind::Question && asked < questions) {
            ++asked;
        } else if (s.kind == msg::Kind::Error && refused < errors) {
            ++refused;
            note(std::string(step) + ".message", s.text.section(QLatin1Char('\n'), 0, 0));
        } else {
            throw std::runtime_error(std::string(step) + ": the program showed \"" + s.text.toStdString() + "\"");
        }
    }
    // Fewer messages than expected also fail the step.
    require(asked == questions && refused == errors, std::string(step) + ": a message the step asks for was not shown");
}

namespace {

// The windows go and the program folder points back at the real one when
// the session ends, also when it ends by an error.
class Ground
{
public:
    explicit Ground(const QString &folder) { programfolder::setOverride(folder); }
    ~Ground()
    {
        windows::destroyAll();
        programfolder::setOverride(QString());
    }
    Ground(const Ground &) = delete;
    Ground &operator=(const Ground &) = delete;
};

} // namespace

results::Run run(const Options &options)
{
    Context c(options);
    // Ground is declared after the Context, so it is destroyed first: the windows go while the
    // catalogue and check connection still exist.
    Ground ground(options.folder);
    startSteps(c);
    if (!options.csvOnly) {
        listSteps(c);
        dialogSteps(c);
        summarySteps(c);
        exportSteps(c);
        // A million books make some 30,000 pages: the PDF is taken below.
        if (options.books < steps::kLargeFrom)
            printSteps(c);
    }
    // The CSV steps and all floors run in both modes; the floors come last so they weigh on
    // neither the times nor the memory of the steps.
    csvSteps(c);
    floors(c);
    printFloor(c);
    csvFloors(c);
    return c.run;
}

} // namespace session
