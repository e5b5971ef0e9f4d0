#include "base/seh_guard.h"

#include <windows.h>

// TavikGuardedCall(call, context) returns 1 when call returned, 0 when a
// structured exception was caught.
extern "C" int TavikGuardedCall(Utils::GuardedCall call, void* context);

#if defined(__x86_64__)

// x64: the frame's unwind data names the run-time's scope-table handler with
// one scope around the call whose filter is the constant "execute handler";
// the system unwinds the abandoned frames and resumes at the landing.
__asm__(
    ".text\n"
    ".p2align 4\n"
    ".globl TavikGuardedCall\n"
    ".def TavikGuardedCall; .scl 2; .type 32; .endef\n"
    ".seh_proc TavikGuardedCall\n"
    "TavikGuardedCall:\n"
    "  subq $40, %rsp\n"
    "  .seh_stackalloc 40\n"
    "  .seh_endprologue\n"
    "  movq %rcx, %rax\n"
    "  movq %rdx, %rcx\n"
    ".Ltavik_guard_begin:\n"
    "  callq *%rax\n"
    "  nop\n"
    ".Ltavik_guard_end:\n"
    "  movl $1, %eax\n"
    "  addq $40, %rsp\n"
    "  ret\n"
    ".Ltavik_guard_landing:\n"
    "  xorl %eax, %eax\n"
    "  addq $40, %rsp\n"
    "  ret\n"
    "  .seh_handler __C_specific_handler, @except\n"
    "  .seh_handlerdata\n"
    "  .long 1\n"
    "  .rva .Ltavik_guard_begin, .Ltavik_guard_end\n"
    "  .long 1\n"
    "  .rva .Ltavik_guard_landing\n"
    "  .text\n"
    ".seh_endproc\n");

#elif defined(__i386__)

// x86: an exception registration record on the stack (next, handler, frame
// pointer). The handler unwinds the abandoned frames, then leaves for the
// landing with the stack pointer at the record, which is unlinked there. It
// never returns to the dispatcher: "continue execution" is refused for an
// exception raised as non-continuable, and would end the process there.

// Unwinds the frames above frame (runs their unwind handlers) through
// RtlUnwind, which does not preserve ebx, esi and edi: the wrapper does.
extern "C" void TavikUnwindTo(void* frame, EXCEPTION_RECORD* record);
// Continues at the landing of the guard whose registration record is frame.
extern "C" __attribute__((noreturn)) void TavikResumeAtLanding(void* frame);

extern "C" EXCEPTION_DISPOSITION __cdecl TavikGuardHandler(EXCEPTION_RECORD* record,
                                                           void* frame, CONTEXT* /*context*/,
                                                           void* /*dispatcher*/) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
    return ExceptionContinueSearch;
  }
  TavikUnwindTo(frame, record);
  TavikResumeAtLanding(frame);
}

__asm__(
    ".text\n"
    ".globl _TavikGuardedCall\n"
    ".def _TavikGuardedCall; .scl 2; .type 32; .endef\n"
    "_TavikGuardedCall:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  pushl %ebp\n"
    "  pushl $_TavikGuardHandler\n"
    "  pushl %fs:0\n"
    "  movl %esp, %fs:0\n"
    "  pushl 12(%ebp)\n"
    "  call *8(%ebp)\n"
    "  addl $4, %esp\n"
    "  movl $1, %eax\n"
    "Ltavik_guard_done:\n"
    "  popl %ecx\n"
    "  movl %ecx, %fs:0\n"
    "  addl $8, %esp\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n"
    ".globl _TavikUnwindTo\n"
    "_TavikUnwindTo:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  pushl $0\n"
    "  pushl 12(%ebp)\n"
    "  pushl $0\n"
    "  pushl 8(%ebp)\n"
    "  call _RtlUnwind@16\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n"
    ".globl _TavikResumeAtLanding\n"
    "_TavikResumeAtLanding:\n"
    "  movl 4(%esp), %esp\n"
    "  movl 8(%esp), %ebp\n"
    "  xorl %eax, %eax\n"
    "  jmp Ltavik_guard_done\n");

#else
#error "no structured-exception guard for this processor"
#endif

namespace Utils {

bool CallWithSehGuard(GuardedCall call, void* context) {
  if (call == nullptr) return false;
  return TavikGuardedCall(call, context) != 0;
}

}  // namespace Utils
