package com.kaldo.test;

/**
 * The callback holder driven from engine threads of the test library: a
 * bound method is called on the engine thread, which ends detached; failed
 * lookups and a method that throws leave no Java exception behind.
 */
public final class CallbackTest {
  static final class Target {
    volatile Thread caller;
    volatile int value;

    void record(int v) {
      caller = Thread.currentThread();
      value = v;
    }

    void fail(int v) {
      throw new IllegalStateException("callback failed " + v);
    }
  }

  public static void main(String[] args) {
    Check.load("pelltide_java_test");
    Check.equal("the exit routine detaches", true, Engine::exitRoutineDetaches);

    Target target = new Target();
    Check.equal("bound on an engine thread", true, () -> Engine.callFromEngineThread(target, "record", "(I)V", 42));
    Check.equal("value passed", 42, () -> target.value);
    Check.equal("called on another thread", true, () -> target.caller != null && target.caller != Thread.currentThread());
    Check.equal("engine thread detached when it ended", false, () -> target.caller.isAlive());

    // Unknown methods: no binding, and no lookup error left pending on any thread.
    Check.equal("unknown name on an engine thread", false,
                () -> Engine.callFromEngineThread(target, "nothing", "(I)V", 1));
    Check.equal("wrong signature on the caller's thread", false,
                () -> Engine.bindOnCallerThread(target, "record", "(J)V"));
    Check.equal("known method on the caller's thread", true, () -> Engine.bindOnCallerThread(target, "record", "(I)V"));

    // A method that throws: the exception is cleared on the engine thread,
    // which ends normally, and later callbacks still run.
    Check.equal("throwing method", true, () -> Engine.callFromEngineThread(target, "fail", "(I)V", 7));
    Check.equal("a later callback", true, () -> Engine.callFromEngineThread(target, "record", "(I)V", 9));
    Check.equal("value of the later callback", 9, () -> target.value);
    Check.finish();
  }
}
