; A CPU-bound test program for pcfx-headless benchmarks: it never waits for
; a frame. Each round sums and rewrites a 16 KB table in RAM, sorts a short
; list with calls through the stack, scans a string and multiplies. It
; loads at 0x8000 and runs there.
        movhi hi(0x100000), r0, r20     ; the table
        movea lo(0x100000), r20, r20
        movhi hi(0x200000), r0, r3      ; stack
round:
        mov r20, r6
        movea 0x1000, r0, r7            ; words in the table
        mov 0, r8
sum:
        ld.w 0[r6], r9
        add r9, r8
        xor r8, r9
        shl 1, r9
        add 1, r9
        st.w r9, 0[r6]
        add 4, r6
        add -1, r7
        bne sum
        movea 16, r0, r10               ; sort 16 halfwords at the table's start
outer:
        mov r20, r6
        movea 15, r0, r7
inner:
        ld.h 0[r6], r11
        ld.h 2[r6], r12
        cmp r12, r11
        ble ordered
        jal swap
ordered:
        add 2, r6
        add -1, r7
        bne inner
        add -1, r10
        bne outer
        mov r20, r6                     ; string scan: the table's low bytes up to a zero
        movea 0x2000, r0, r13
scan:
        ld.b 0[r6], r14
        add 1, r6
        add -1, r13
        be scanned
        cmp r0, r14
        bne scan
scanned:
        mul r8, r14
        mulu r14, r8
        sar 3, r8
        add 1, r15
        br round
swap:
        add -8, r3
        st.w r31, 0[r3]
        st.w r11, 4[r3]
        st.h r12, 0[r6]
        ld.w 4[r3], r11
        st.h r11, 2[r6]
        ld.w 0[r3], r31
        add 8, r3
        jmp [r31]
