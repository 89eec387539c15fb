// Clang's thread-safety attributes under the project's names, so that a
// member can say which lock guards it and clang (-Wthread-safety) checks it
// at compile time. Other compilers see nothing.
#pragma once

#if defined(__clang__)
#define PELLTIDE_THREAD_ATTRIBUTE_(x) __attribute__((x))
#else
#define PELLTIDE_THREAD_ATTRIBUTE_(x)
#endif

// A class whose objects are locks.
#define PELLTIDE_CAPABILITY(name) PELLTIDE_THREAD_ATTRIBUTE_(capability(name))
// A class whose objects hold a lock for their lifetime.
#define PELLTIDE_SCOPED_CAPABILITY PELLTIDE_THREAD_ATTRIBUTE_(scoped_lockable)
// The member is read and written only with the lock held.
#define PELLTIDE_GUARDED_BY(lock) PELLTIDE_THREAD_ATTRIBUTE_(guarded_by(lock))
// What the pointer points to is read and written only with the lock held.
#define PELLTIDE_PT_GUARDED_BY(lock) PELLTIDE_THREAD_ATTRIBUTE_(pt_guarded_by(lock))
// The caller holds the lock(s).
#define PELLTIDE_REQUIRES(...) PELLTIDE_THREAD_ATTRIBUTE_(requires_capability(__VA_ARGS__))
// The caller does not hold the lock(s): the function takes them itself.
#define PELLTIDE_EXCLUDES(...) PELLTIDE_THREAD_ATTRIBUTE_(locks_excluded(__VA_ARGS__))
// The function takes the lock(s) and returns holding them.
#define PELLTIDE_ACQUIRE(...) PELLTIDE_THREAD_ATTRIBUTE_(acquire_capability(__VA_ARGS__))
// The function takes the lock(s) when it returns true.
#define PELLTIDE_TRY_ACQUIRE(...) PELLTIDE_THREAD_ATTRIBUTE_(try_acquire_capability(__VA_ARGS__))
// The function releases the lock(s) it was called holding.
#define PELLTIDE_RELEASE(...) PELLTIDE_THREAD_ATTRIBUTE_(release_capability(__VA_ARGS__))
// The function returns a reference to the lock.
#define PELLTIDE_RETURN_CAPABILITY(lock) PELLTIDE_THREAD_ATTRIBUTE_(lock_returned(lock))
// The analysis cannot follow this function (say why beside it).
#define PELLTIDE_NO_THREAD_SAFETY_ANALYSIS PELLTIDE_THREAD_ATTRIBUTE_(no_thread_safety_analysis)
