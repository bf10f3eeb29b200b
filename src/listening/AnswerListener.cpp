/*
 * Hears the examinee's answers through the microphone while the record sheet gives runs, and
 * writes each item's decided voice into the sheet. A recorder is polled every 50 ms, and its
 * frames go as mono to the microphone judge and, during a run, to that administration's AnswerTake
 * with the digits heard. Once an item's window and tail are cleaned, a copy goes to the worker,
 * where AnswerDecision and the recogniser decide it. Results return on the window's thread and are
 * dropped if the sheet was cleared meanwhile. Each take hands what it learnt to the next through
 * learnt_.
 */
#include "listening/AnswerListener.h"

#include "listening/AnswerDecision.h"
#include "listening/AnswerRecogniser.h"
#include "listening/DigitSound.h"
#include "listening/Downsampler.h"
#include "protocol/ItemSet.h"
#include "sound/SoundRecorder.h"
#include "sound/SteadyClock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace std::chrono_literals;

namespace {

// Heard again from this long before the answer's onset.
constexpr auto kBeforeOnset = 300ms;

// Rounds a length to the nearest whole frame at AnswerTake::kRate.
long long framesOf(SteadyTime::duration length)
{
    return std::llround(std::chrono::duration<double>(length).count() * AnswerTake::kRate);
}

}  // namespace

AnswerListener::AnswerListener(RecordSheet& sheet, const SteadyClock& clock, SoundOutput& output, RecorderMaker makeRecorder,
                               RecogniserMaker makeRecogniser, bool threaded, QObject* parent)
    : ListeningService(parent), sheet_(sheet), clock_(clock), replay_(output, clock, sheet), makeRecorder_(std::move(makeRecorder)),
      makeRecogniser_(std::move(makeRecogniser)), worker_(std::make_unique<DecisionWorker>(threaded))
{
    // Each poll reads what the recorder has gathered since the last one.
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, &AnswerListener::poll);
    // A take starts only while listening works, and only for an administration never taken before.
    // A run resumed after a pause therefore goes on in its own take, and a run heard in part is
    // not begun anew.
    connect(&sheet_, &RecordSheet::runUnderWay, this, [this] {
        if (on_ && recorder_ && !lost_ && sheet_.shown() != taking_ && !takes_.count(sheet_.shown()))
            startTake();
    });
    // Results still on the worker carry the old generation and are dropped on delivery.
    connect(&sheet_, &RecordSheet::cleared, this, [this] {
        ++generation_;
        takes_.clear();
        onsets_.clear();
        asked_.clear();
        taking_ = unheardRest_ = -1;
    });
}

// The worker is destroyed first, since its jobs use this object's recogniser and members.
AnswerListener::~AnswerListener()
{
    worker_.reset();
    if (recorder_)
        recorder_->stop();
}

void AnswerListener::setOn(bool on)
{
    // Repeating the current setting does nothing, except turning on after the microphone was lost,
    // which tries a new recording.
    if (on == on_ && (!on || !lost_))
        return;
    lost_ = false;
    on_ = on;
    if (!on) {
        // Whether a run was being taken decides whether the examiner is told the rest goes to the
        // keys.
        const bool inRun = taking_ >= 0;
        stopListening();
        judge_.quiet();
        say(inRun ? QStringLiteral("Listen is off: the rest of this run is marked by keys alone.") : QString());
        return;
    }
    // The recogniser is made at most once, and any problem it reported keeps Listen from recording
    // at all.
    if (!recogniserAsked_)
        startRecogniser();
    if (!recogniserProblem_.isEmpty()) {
        say(recogniserProblem_ + QStringLiteral(" The answers are marked by keys alone."));
        return;
    }
    startRecorder();
    if (!recorder_)
        return;
    poll_.start();
    // Turned on in a run: the rest of it is heard, unless it was heard before Listen was turned
    // off, whose take cannot go on after the gap.
    if (sheet_.givingNow() && !takes_.count(sheet_.shown()))
        startTake();
    else if (sheet_.givingNow())
        unheardRest_ = sheet_.shown();
}

// Made, and heard once, on the worker's thread: loading the model and its first pass over memory
// take a good part of a second, which the window's thread, where digits are started, must not
// wait for; nor may a run's first answers pay for them.
void AnswerListener::startRecogniser()
{
    // Set before the job, so turning Listen on again while the model loads does not start a second
    // load.
    recogniserAsked_ = true;
    worker_->run([this] {
        QString problem;
        recogniser_ = makeRecogniser_(problem);
        if (recogniser_)
            recogniser_->hear(std::vector<std::int16_t>(AnswerRecogniser::kRate / 2, 0));
        else if (problem.isEmpty())
            problem = QStringLiteral("The speech recogniser could not be started.");
        // A problem is stored and acted on only on the window's thread; with none, nothing is
        // done.
        const auto deliver = [this, problem] {
            if (problem.isEmpty())
                return;
            recogniserProblem_ = problem;
            if (on_) {
                stopListening();
                say(recogniserProblem_ + QStringLiteral(" The answers are marked by keys alone."));
            }
        };
        onWindowThread(deliver);
    });
}

// From a job: `work` is done on the window's thread, once it is back there; never after this
// object has gone.
void AnswerListener::onWindowThread(const std::function<void()>& work)
{
    // Threaded, the work is queued to this object, so it runs on this object's thread and is
    // discarded if the object is gone first. Unthreaded, the job already runs here, so the work is
    // done at once.
    if (worker_->threaded())
        QMetaObject::invokeMethod(this, work, Qt::QueuedConnection);
    else
        work();
}

void AnswerListener::startRecorder()
{
    // An existing recorder is stopped and started again, so read_ goes back to 0 with the new
    // recording.
    if (!recorder_)
        recorder_ = makeRecorder_();
    else
        recorder_->stop();
    read_ = 0;
    silent_ = false;
    lastSound_ = clock_.now();
    judge_.restart(lastSound_);
    // recorder_ is null after a failure, which keeps poll and runUnderWay from doing anything.
    if (!recorder_ || !recorder_->start(SoundRecorder::Source::Microphone)) {
        recorder_.reset();  // nothing is polled, and no take is begun, without one
        say(QStringLiteral("No microphone could be opened: the answers are marked by keys alone."));
        return;
    }
    say(QStringLiteral("Listening: the answers of the runs that follow are marked for you to check."));
}

// The recording goes on as it was, without the pause of opening a new one as the run starts:
// between runs it is kept short enough for a whole trial to fit after it.
void AnswerListener::startTake()
{
    // The take before is finished first, so what it learnt passes into this one.
    endTake();
    taking_ = sheet_.shown();
    takes_[taking_] = AnswerTake(std::move(learnt_));
    // Frames of the recording already read before the take began, which is how far the take's
    // first frame lies after the recorder's first.
    takeStarts_ = read_;
    digitsPlaced_ = 0;
    asked_.clear();
}

void AnswerListener::endTake()
{
    // finish hands back what the take learnt, kept for the next take.
    if (taking_ >= 0)
        learnt_ = takes_[taking_].finish();
    taking_ = -1;
}

void AnswerListener::poll()
{
    if (!on_ || !recorder_ || lost_)
        return;
    const SteadyTime now = clock_.now();
    const QByteArray bytes = recorder_->recordedFrom(read_);
    // No new sound is tolerated for up to MicrophoneJudge::kFor before the microphone counts as
    // lost.
    if (bytes.isEmpty()) {
        if (now - lastSound_ > MicrophoneJudge::kFor)
            lose(QStringLiteral("The microphone stopped sending sound"));
        return;
    }
    const std::vector<std::int16_t> mono = Downsampler::monoOf(bytes);
    // read_ counts mono frames, the unit that takeStarts_ and kRestartAfter are measured in.
    read_ += (long long)(mono.size());
    lastSound_ = now;
    judge(mono, now);
    if (taking_ >= 0) {
        // Anchored on each poll once the recorder knows when its first frame was captured; the
        // take begins takeStarts_ / kRate seconds after that.
        if (const std::optional<SteadyTime> captured = recorder_->firstFrameCaptured())
            takes_[taking_].anchor(*captured + std::chrono::duration_cast<SteadyTime::duration>(
                                                   std::chrono::duration<double>(double(takeStarts_) / AnswerTake::kRate)));
        // Each poll goes in this order: frames, then the digits heard so far, then any windows now
        // closed.
        takes_[taking_].add(mono, now);
        placeDigits();
        decideClosed();
    } else if (read_ > framesOf(kRestartAfter)) {
        startRecorder();
    }
}

// The level shown, and what the sound says of the microphone.
void AnswerListener::judge(const std::vector<std::int16_t>& mono, SteadyTime now)
{
    const MicrophoneJudge::Verdict verdict = judge_.judge(mono, now);
    emit levelChanged();
    using Verdict = MicrophoneJudge::Verdict;
    // silent_ is read when decisions are delivered, to drop empty ones from a silent microphone.
    silent_ = verdict == Verdict::Silent;
    // Sound faults take precedence over the note about an unheard rest. say ignores repeats, so a
    // poll emits a change only when the message differs.
    if (verdict == Verdict::Clipped)
        say(QStringLiteral("The microphone is far too loud, its sound clipped: turn its level down."));
    else if (verdict == Verdict::Silent)
        say(QStringLiteral("The microphone is silent: check that it is plugged in and not muted."));
    else if (verdict == Verdict::Noisy)
        say(QStringLiteral("The room is too noisy for the answers to be heard: check the marks, or mark by keys."));
    else if (unheardRest_ >= 0 && unheardRest_ == sheet_.shown() && sheet_.givingNow())
        say(QStringLiteral("Listen was off during this run: its answers from then on are marked by keys alone. "
                           "The next run is heard whole."));
    else
        say(QStringLiteral("Listening: the answers of the runs that follow are marked for you to check."));
}

void AnswerListener::placeDigits()
{
    const SheetAdministration& given = sheet_.administrations()[std::size_t(taking_)];
    const std::span<const int> digits = digitsOf(given.set);
    // digitsPlaced_ carries across polls, so each digit the sheet heard is added once, paired with
    // the sound of its place in the set's digits.
    for (; digitsPlaced_ < given.heard.size(); ++digitsPlaced_)
        takes_[taking_].addDigit(digitSound(digits[digitsPlaced_]), given.heard[digitsPlaced_]);
}

void AnswerListener::decideClosed()
{
    AnswerTake& take = takes_[taking_];
    const SheetAdministration& given = sheet_.administrations()[std::size_t(taking_)];
    for (int item = 0; item < given.presented(); ++item) {
        const std::optional<RecordSheet::Window> window = sheet_.window({taking_, item});
        // Each item is taken up once, as soon as the cleaned recording reaches kTail past its
        // window's end.
        if (asked_.count(item) || !window || take.cleanedFrames() < take.frameAt(window->to + kTail))
            continue;
        // Marked before the check below, so an item begun before Listen came on is skipped for
        // good yet still counts towards ending the take.
        asked_.insert(item);
        AnswerDecision::Stretch stretch;
        stretch.from = take.frameAt(window->from);
        // Begun before Listen was turned on in the run: not heard, left to the keys.
        if (stretch.from < 0)
            continue;
        stretch.to = take.frameAt(window->to);
        // The latency's zero: heard[item + 1], the item's second digit.
        stretch.secondHeard = take.frameAt(given.heard[std::size_t(item) + 1]);
        for (const SteadyTime digit : given.heard)
            stretch.digits.push_back(take.frameAt(digit));
        // Starts 300 ms before the window, but never before the take's first frame or past what is
        // cleaned.
        stretch.first = std::clamp(stretch.from - framesOf(kBeforeOnset), 0LL, take.cleanedFrames());
        const long long end = std::min(take.cleanedFrames(), take.frameAt(window->to + kTail));
        // The job works on its own copies, held by the lambda, so the take can go on growing while
        // it runs.
        auto samples = std::make_shared<std::vector<std::int16_t>>(take.cleaned().begin() + stretch.first, take.cleaned().begin() + end);
        // The reference may lag the cleaned frames, so it is cut at the same frames only as far as
        // it reaches, and may come out shorter.
        const long long sent = std::min(end, (long long)(take.reference().size()));
        auto reference = std::make_shared<std::vector<std::int16_t>>(take.reference().begin() + std::min(stretch.first, sent),
                                                                     take.reference().begin() + sent);
        const RecordSheet::Answer answer{taking_, item};
        const int generation = generation_;
        auto echoLeft = std::make_shared<std::vector<float>>(take.echoLeft().begin() + stretch.first, take.echoLeft().begin() + end);
        worker_->run([this, samples, reference, echoLeft, stretch, answer, generation]() mutable {
            stretch.cleaned = *samples;
            stretch.reference = *reference;
            stretch.echoLeft = *echoLeft;
            // Without a recogniser the item gets no decision and stays in asked_.
            if (!recogniser_)
                return;
            const AnswerDecision decision = AnswerDecision::decide(stretch, *recogniser_);
            const auto deliver = [this, decision, answer, generation] {
                // Nothing heard from a microphone that hears nothing tells nothing: left to the keys.
                if (generation != generation_ || (silent_ && !decision.voice.heard && !decision.voice.somethingSaid))
                    return;
                // The onset is kept so hearAgain can start from it instead of from the window.
                if (decision.onset >= 0)
                    onsets_[{answer.administration, answer.item}] = decision.onset;
                sheet_.setVoice(answer, decision.voice);
            };
            onWindowThread(deliver);
        });
    }
    // The take is finished once the run has ended and every presented item was taken up.
    if (given.ended && int(asked_.size()) >= given.presented())
        endTake();
}

void AnswerListener::lose(const QString& why)
{
    // The message tells whether answers in a running run were lost, or the microphone simply
    // stopped.
    if (taking_ >= 0 && sheet_.givingNow())
        say(why + QStringLiteral(" during the run: the answers after it were not heard; mark them by keys."));
    else
        say(why + QStringLiteral(": check that it is plugged in. The answers are marked by keys alone."));
    // Until Listen is turned on again, which tries a new recording.
    stopListening();
    // Set after stopListening, so a later setOn(true) gets past its early return and opens a new
    // recording.
    lost_ = true;
    judge_.quiet();
    emit levelChanged();
}

void AnswerListener::stopListening()
{
    // The recorder is stopped but kept, for startRecorder to start again.
    poll_.stop();
    endTake();
    if (recorder_)
        recorder_->stop();
}

void AnswerListener::say(const QString& state)
{
    // Repeats emit nothing.
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged();
}

QString AnswerListener::hearAgain(RecordSheet::Answer answer)
{
    const auto& all = sheet_.administrations();
    // Refused while its administration runs; an index out of range falls through to the checks
    // below.
    if (answer.administration >= 0 && std::size_t(answer.administration) < all.size() && all[std::size_t(answer.administration)].running)
        return QStringLiteral("Answers can be heard again while the run is paused or once it is over.");
    const auto take = takes_.find(answer.administration);
    const std::optional<RecordSheet::Window> window = sheet_.window(answer);
    if (take == takes_.end() || !window)
        return QStringLiteral("Answer %1 was not recorded: the program did not listen to it.").arg(answer.item + 1);
    const auto onset = onsets_.find({answer.administration, answer.item});
    // Starts 300 ms before the decided onset, or before the window's start where none was decided,
    // and never before frame 0. It ends at the window's end, but not past what the take holds.
    const long long from = std::max(0LL, (onset != onsets_.end() ? onset->second : take->second.frameAt(window->from))
                                              - framesOf(kBeforeOnset));
    const long long to = std::min(take->second.frames(), take->second.frameAt(window->to));
    if (to <= from)
        return QStringLiteral("Answer %1 was not recorded: the program did not listen to it.").arg(answer.item + 1);
    // Plays the take's heard frames, not the cleaned ones, and returns replay_'s own message.
    return replay_.play(std::span(take->second.heard()).subspan(std::size_t(from), std::size_t(to - from)));
}

bool AnswerListener::saveRecording(int administration, const QString& path) const
{
    const auto take = takes_.find(administration);
    // False when the administration has no take.
    return take != takes_.end() && AnswerReplay::save(take->second.heard(), path);
}
