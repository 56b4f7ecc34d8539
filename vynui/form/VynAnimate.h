#pragma once
// One time base for everything that moves in the toolkit. An animation turns elapsed time into an
// eased progress between 0 and 1; running animations are driven by one of two shared background
// threads (real-time and paced). The threads only keep time: every frame runs on the UI thread,
// so tick and end handlers may draw and touch controls directly.
//
// Deadlock freedom: the UI thread never waits for an animation thread; an animation thread waits
// only for the UI thread (its blocking frame hand-off). Stopping or freeing an animation while its
// thread is about to deliver a frame is therefore safe: the frame finds the animation gone from
// the list. Before the program ends, VynUIEndAnimateThreads stops the threads and serves their last
// hand-offs until they are gone, so none is left to race the program's static destructors.

#include "platform/rtl/Threads.h"
#include "platform/rtl/Types.h"

#include <memory>
#include <vector>

enum TVynUIAnimationType { VAniIn, VAniOut, VAniInOut };

enum TVynUIInterpolationType {
    VIntLinear,
    VIntQuadratic,
    VIntCubic,
    VIntQuartic,
    VIntQuintic,
    VIntSinusoidal,
    VIntExponential,
    VIntnCircular,
    VIntElastic,
    VIntBack,
    VIntBounce
};

class TVynUIAnimateThread;

// ---- TVynUIAnimation ------------------------------------------------------------------------------

class TVynUIAnimation : public TObject {
public:
    TVynUIAnimation();
    // Leaves its thread's list without reporting an end.
    ~TVynUIAnimation() override;

    bool Running() const { return FRunning; }
    void SetRunning(bool Value) { FRunning = Value; }
    bool Complete() const { return FComplete; }
    Integer Tag() const { return FTag; }
    void SetTag(Integer Value) { FTag = Value; }
    // The eased progress of the current position; 0 while Duration is not positive.
    Single Percent() const;
    TVynUIAnimationType AnimationType() const { return FAnimationType; }
    void SetAnimationType(TVynUIAnimationType Value) { FAnimationType = Value; }
    bool AutoReverse() const { return FAutoReverse; }
    void SetAutoReverse(bool Value) { FAutoReverse = Value; }
    Single DelayTime() const { return FDelayTime; }
    void SetDelayTime(Single Value) { FDelayTime = Value; }
    Single Duration() const { return FDuration; }
    void SetDuration(Single Value) { FDuration = Value; }
    bool RealTime() const { return FRealTime; }
    void SetRealTime(bool Value) { FRealTime = Value; }
    TVynUIInterpolationType Interpolation() const { return FInterpolation; }
    void SetInterpolation(TVynUIInterpolationType Value) { FInterpolation = Value; }
    bool Inverse() const { return FInverse; }
    void SetInverse(bool Value) { FInverse = Value; }
    bool Loop() const { return FLoop; }
    void SetLoop(bool Value) { FLoop = Value; }
    Integer LoopTimes() const { return FLoopTimes; }
    void SetLoopTimes(Integer Value) { FLoopTimes = Value; }

    // Once per frame while running, and once more for the frame that ends a run.
    TNotifyEvent OnTick;
    // When a run ends (not while the application closes; see AppClosing).
    TNotifyEvent OnEnd;

    virtual void DoTick();
    // The shared thread for this animation's RealTime choice; with ACreate a live one, created on
    // demand. nullptr when there is none (or none could be made).
    virtual TVynUIAnimateThread* GetAnimateThread(bool ACreate);
    // Begins a run from the start (or from the end when Inverse). Set the configuration first.
    // A run that is still going is replaced without an end report.
    virtual void Start();
    // Ends a running run at once; GoEnd delivers one last tick at the end point first. Called from
    // the animation's own tick handler it stops the run there (Running turns False), and the last
    // tick and the end follow once that handler has returned: ticks never nest, and a run reports
    // its end exactly once.
    virtual void Stop(bool GoEnd);

    // Advances the run by DeltaTime seconds; true when the run ended in this call. The frame step
    // calls it; nothing else should.
    bool ProcessTick(Single DeltaTime);

protected:
    void DoEnd();
    void DoAppExit(TObject* Sender);

    bool FRealTime = false;
    Single FDuration = 0.2f;
    TVynUIInterpolationType FInterpolation = VIntLinear;
    TVynUIAnimationType FAnimationType = VAniIn;
    Integer FTag = 0;
    Single FDelayTime = 0;
    bool FInverse = false;
    bool FLoop = false;
    Integer FLoopTimes = -1;
    bool FComplete = true;
    bool FAutoReverse = false;
    bool FRunning = false;
    Single FTime = 0;

private:
    friend class TVynUIAnimateThread;
    friend struct TVynUIAliveGuard;
    void LeaveThread();
    // Delivers one tick of the current run (Final: the run ends after it); false when a handler
    // freed the animation.
    bool DeliverTick(bool Final);
    // After a tick of run Run: ends that run when it is over or its handler stopped it, with the
    // last tick a Stop(true) from inside the handler asked for. True when the run is over.
    bool FinishTick(UInt64 Run, bool Ended);

    TVynUIAnimateThread* FThread = nullptr; // the thread whose list holds this animation
    UInt64 FRunSerial = 0;                  // changes with every Start
    UInt64 FEndedRun = 0;                   // the run whose end has been reported
    UInt64 FTickRun = 0;                    // the run whose tick handler is running, 0 outside ticks
    bool FFinalTick = false;                // that tick is the run's last one
    bool FEndTickDue = false;               // Stop(true) came from inside a tick handler
    bool* FDeadFlag = nullptr;              // set by the destructor while a handler runs
};

// ---- TVynUIIntegerAnimation -----------------------------------------------------------------------

class TVynUIIntegerAnimation : public TVynUIAnimation {
public:
    TVynUIIntegerAnimation();

    Integer StartValue() const { return FStartValue; }
    void SetStartValue(Integer Value) { FStartValue = Value; }
    Integer StopValue() const { return FStopValue; }
    void SetStopValue(Integer Value) { FStopValue = Value; }
    // StartValue + (StopValue - StartValue) * Percent, rounded to nearest, halves to even.
    Integer Value() const;

protected:
    Integer FStartValue = 0;
    Integer FStopValue = 0;
};

// ---- TVynUITickCount ------------------------------------------------------------------------------

// A stopwatch on the high-resolution performance counter.
class TVynUITickCount : public TObject {
public:
    void BeginGetMillisecond();
    // Milliseconds since BeginGetMillisecond, with the sub-millisecond fraction.
    double GetMillisecond();
    // ATotalSpace * elapsed / ATotalMillisecond rounded, at most ATotalSpace / AMinStepTime, at
    // least 1.
    double GetStepValue(Integer ATotalMillisecond, Integer ATotalSpace, Integer AMinStepTime);
    // Waits until the elapsed time reaches ATotalMillisecond / (ATotalSpace / AStepValue); at once
    // when ATotalSpace is 0. ASleep sleeps 1 ms between readings instead of spinning.
    void Wait(double ATotalMillisecond, double ATotalSpace, double AStepValue, bool ASleep);
    // Sleeps until AMillisecond after BeginGetMillisecond (at once when that has passed).
    void SleepUntil(double AMillisecond);

    Int64 FFrequency = 0;
    Int64 FStartTick = 0;
    Int64 FEndTick = 0;
};

// ---- TVynUIAnimateThread --------------------------------------------------------------------------

class TVynUIAnimateThread : public TThread {
public:
    // Runs at once and frees itself when it ends. ACreateSuspended leaves it to the caller's
    // Start(), so its notifications can be bound before it runs.
    explicit TVynUIAnimateThread(bool ARealTime, bool ACreateSuspended = false);
    ~TVynUIAnimateThread() override;

    void ReStart();
    // Stops every animation of the list (going to the end) and empties it.
    void ClearMissions();
    Integer Count() const;
    bool RealTime() const { return FRealTime; }

    // Fired by the teardown when the application is closing.
    TNotifyEvent OnAppExit;

    virtual void DoBeforeProcess();
    virtual void DoAfterProcess();

protected:
    void Execute() override;
    // One frame on the UI thread: every running animation advances by FDeltaTime milliseconds.
    void ProcessFrame();
    // The end-of-frame check on the UI thread: a thread left without animations ends.
    void TerminateWhenIdle();

    std::unique_ptr<TEvent> FEvent;
    bool FWaitForNewMission = false;
    std::unique_ptr<TVynUITickCount> FTick;
    Integer FInterval = 0;
    bool FRealTime = false;
    std::unique_ptr<std::vector<TVynUIAnimation*>> FAnimates;
    // Milliseconds; double, so that long runs keep sub-millisecond deltas.
    double FTime = 0;
    double FDeltaTime = 0;
    std::unique_ptr<TCriticalSection> FLocker;

private:
    friend class TVynUIAnimation;
    void Teardown();
    void Remove(TVynUIAnimation* A);
    bool Contains(const TVynUIAnimation* A) const;

    TVynUIAnimation* FAppExitTarget = nullptr; // whose DoAppExit OnAppExit is bound to
    bool FEngineMade = false;                  // made for a slot by GetAnimateThread
};

// ---- unit-wide state (UI thread only) -------------------------------------------------------------

// Set while the main form runs its closing effect: ends are then reported by the thread's teardown.
extern bool AppClosing;

// Called by every frame step before and after it processes its list, last entry first, with the
// thread as sender.
std::vector<TNotifyEvent>& VynUIAnimateBeforeProcessHandlers();
std::vector<TNotifyEvent>& VynUIAnimateAfterProcessHandlers();

// The thread in the real-time or paced slot; nullptr when there is none.
TVynUIAnimateThread* VynUIAnimateThread(bool ARealTime);
// Animation thread objects that exist now, including those winding down (any thread).
Integer VynUIAnimateThreadCount();
// What unit finalisation does to the threads: stops every running animation (going to the end),
// tells both threads to end and empties the slots. The unit stays usable: a later Start makes a new
// thread. The threads finish once the UI thread serves their last hand-offs.
void VynUIStopAnimateThreads();
// Before the program ends, on the UI thread: VynUIStopAnimateThreads, then serves the threads' last
// hand-offs for up to ATimeoutMs until every thread the engine started has been torn down (a thread
// touches nothing of the program after that). True when none is left; one still there is the
// caller's to abandon (end the process without its static destructors).
bool VynUIEndAnimateThreads(Cardinal ATimeoutMs);
