# Bash completion of vornesa-batch: its options, the methods, and file names for the file options.

# Completion runs nothing the user typed: a word is read as text here, never evaluated (as
# bash-completion's dequote and _filedir do with a word like '$(cmd)).

# The text of a word as the shell reads it, its quotes and backslashes taken away, with a leading
# ~/ as the home folder; fails for a word that would expand something ($, `, a glob, ~user).
_vornesa_batch_text()
{
    local word=$1 text='' quote='' c i=0
    if [[ $word == \~ || $word == \~/* ]]; then
        text=$HOME
        i=1
    elif [[ $word == \~* ]]; then
        return 1
    fi
    for (( ; i < ${#word}; i++)); do
        c=${word:i:1}
        if [[ $quote == "'" ]]; then
            [[ $c == "'" ]] && quote= || text+=$c
        elif [[ $c == [\$\`] ]]; then
            return 1
        elif [[ $c == \\ ]]; then
            ((i++))
            # Within double quotes a backslash escapes only $, `, ", \ and a newline.
            [[ -n $quote && ${word:i:1} != [\$\`\"\\$'\n'] ]] && text+=$c
            text+=${word:i:1}
        elif [[ $c == '"' ]]; then
            [[ -n $quote ]] && quote= || quote=$c
        elif [[ -n $quote ]]; then
            text+=$c
        elif [[ $c == "'" ]]; then
            quote=$c
        elif [[ $c == [][*?\{] ]]; then
            return 1
        else
            text+=$c
        fi
    done
    printf '%s' "$text"
}

# The options as the program's --help lists them, so that a new one completes at once: the
# program typed when its name is plain text, else the one on the PATH.
_vornesa_batch_options()
{
    local program
    program=$(_vornesa_batch_text "$1") || program=vornesa-batch
    LC_ALL=C command -- "$program" --help 2>/dev/null \
        | sed -n 's/^  \(--[a-z][a-z-]*\).*/\1/p'
}

# File names for the word being completed (of the extensions given, as _filedir's argument),
# none for a word that holds an expansion, which _filedir would evaluate.
_vornesa_batch_files()
{
    [[ $cur == *[\$\`]* ]] || _filedir "$@"
}

# Whether the word being completed is one of the chunk files that follow --merge.
_vornesa_batch_merging()
{
    local i
    for ((i = cword - 1; i > 0; i--)); do
        if [[ ${words[i]} == --* ]]; then
            [[ ${words[i]} == --merge ]]
            return
        fi
    done
    return 1
}

_vornesa_batch()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --method)
            COMPREPLY=($(compgen -W 'search exact' -- "$cur"))
            return
            ;;
        --points-file | --summary)
            _vornesa_batch_files
            return
            ;;
        --chart)
            _vornesa_batch_files png
            return
            ;;
        --plot | --ratio-plot | --histogram)
            _vornesa_batch_files '@(svg|png)'
            return
            ;;
        --points | --trials | --width | --height | --chart-width | --first-trial | --threads)
            return
            ;;
    esac
    $split && return

    if [[ $cur != -* ]] && _vornesa_batch_merging; then
        _vornesa_batch_files csv
        return
    fi
    COMPREPLY=($(compgen -W "$(_vornesa_batch_options "$1")" -- "$cur"))
} &&
    complete -F _vornesa_batch vornesa-batch
